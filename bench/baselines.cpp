#include "bench/baselines.h"

namespace pibench::bench {

double addition_chain(double sum, std::int32_t begin, std::int32_t end) {
  for (std::int32_t i = begin; i < end; ++i) {
    sum += 1.0;
    // An empty asm the compiler must assume reads and changes sum: nothing of the chain can be
    // folded or hoisted, and no instruction is added to it.
    __asm__ volatile("" : "+x"(sum));
  }
  return sum;
}

double textbook_sum(double sum, std::int32_t begin, std::int32_t end, double width) {
  for (std::int32_t i = begin; i < end; ++i) {
    const double x = (i + 0.5) * width;
    sum += 4.0 / (1.0 + x * x);
  }
  return sum;
}

}  // namespace pibench::bench
