// One of the loops the programs are measured against, run as a whole process so that it can be
// timed the way the programs are: "floor" (the chain of additions alone) or "textbook" (the plain
// scalar loop). Built twice from this source: without OpenMP over the whole range on one thread,
// and with it, each thread of the runtime's default team one chain over its static share.
#include <cstdio>
#include <string_view>

#include "bench/baselines.h"
#include "kernel/integration.h"

int main(int argc, char* argv[]) {
  using namespace pibench;
  const std::string_view loop = argc == 2 ? argv[1] : "";
  double sum = 0.0;
  if (loop == "floor") {
#ifdef _OPENMP
    sum = bench::parallel_addition_chain();
#else
    sum = bench::addition_chain(0.0, 0, interval_count);
#endif
  } else if (loop == "textbook") {
#ifdef _OPENMP
    sum = bench::parallel_textbook_sum(step);
#else
    sum = bench::textbook_sum(0.0, 0, interval_count, step);
#endif
  } else {
    std::fprintf(stderr, "usage: %s floor|textbook\n", argv[0]);
    return 2;
  }
  // The sum, so that the work is used and can be checked: 1e9 for the floor, pi/step otherwise.
  std::printf("%.17g\n", sum);
  return 0;
}
