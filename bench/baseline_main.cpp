// One of the loops the programs are measured against, run as a whole process so that it can be
// timed the way the programs are: "floor" (the chain of additions alone), "divider-floor" (the
// terms alone, summed in no order, at the widest vectors the processor has; it names that path on a
// line of its own after the sum) or "textbook" (the plain scalar loop). Built twice from this
// source: without OpenMP over the whole range on one thread, and with it, each thread of the
// runtime's default team one chain (or one divider floor) over its static share.
#include <cstdio>
#include <string_view>

#include "bench/baselines.h"
#include "bench/divider_floor_paths.h"
#include "isa/chosen_path.h"
#include "kernel/integration.h"

namespace {

using namespace pibench;

struct loop {
  const char* name;
  double (*sum)();
  const char* (*path)();  // the instruction-set path it names, if any
};

const char* divider_floor_path() { return chosen_path<bench::divider_floor_paths>().name; }

#ifdef _OPENMP
constexpr loop loops[] = {
    {"floor", [] { return bench::parallel_addition_chain(); }, nullptr},
    {"divider-floor",
     [] {
       return bench::parallel_divider_floor(chosen_path<bench::divider_floor_paths>().entry, step);
     },
     divider_floor_path},
    {"textbook", [] { return bench::parallel_textbook_sum(step); }, nullptr},
};
#else
constexpr loop loops[] = {
    {"floor", [] { return bench::addition_chain(0.0, 0, interval_count); }, nullptr},
    {"divider-floor",
     [] { return chosen_path<bench::divider_floor_paths>().entry(0, interval_count, step); },
     divider_floor_path},
    {"textbook", [] { return bench::textbook_sum(0.0, 0, interval_count, step); }, nullptr},
};
#endif

}  // namespace

int main(int argc, char* argv[]) {
  const std::string_view name = argc == 2 ? argv[1] : "";
  for (const loop& candidate : loops) {
    if (name == candidate.name) {
      // The sum, so that the work is used and can be checked: 1e9 for the floor, pi/step else.
      std::printf("%.17g\n", candidate.sum());
      if (candidate.path != nullptr) std::printf("path: %s\n", candidate.path());
      return 0;
    }
  }
  if (argc == 2) std::fprintf(stderr, "%s: unknown loop '%s'; ", argv[0], argv[1]);
  std::fprintf(stderr, "usage: %s ", argv[0]);
  for (const loop& candidate : loops) {
    std::fprintf(stderr, "%s%s", candidate.name == loops[0].name ? "" : "|", candidate.name);
  }
  std::fprintf(stderr, "\n");
  return 2;
}
