#include "bench/baselines.h"
#include "kernel/integration.h"

namespace pibench::bench {

double parallel_addition_chain() {
  double sum = 0.0;
#pragma omp parallel for schedule(static) reduction(+ : sum)
  for (std::int32_t i = 0; i < interval_count; ++i) {
    sum += 1.0;
    __asm__ volatile("" : "+x"(sum));
  }
  return sum;
}

double parallel_textbook_sum(double width) {
  double sum = 0.0;
#pragma omp parallel for default(none) shared(width) schedule(static) reduction(+ : sum)
  for (std::int32_t i = 0; i < interval_count; ++i) {
    const double x = (i + 0.5) * width;
    sum += 4.0 / (1.0 + x * x);
  }
  return sum;
}

}  // namespace pibench::bench
