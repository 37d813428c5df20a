/*
 * Runs each baseline over all interval_count indices with the OpenMP team. Each thread adds into a
 * private sum that starts at zero, and the reduction joins these in no fixed order, so the last
 * bits of a rounded sum may vary from run to run.
 */
#include "bench/baselines.h"

#include <omp.h>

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

double parallel_divider_floor(double (*floor)(std::int32_t, std::int32_t, double), double width) {
  double sum = 0.0;
#pragma omp parallel default(none) shared(floor, width) reduction(+ : sum)
  {
    // 64 bits wide, since interval_count * (thread + 1) can pass the 32-bit range. Ten indices on
    // three threads would give [0, 3), [3, 6) and [6, 10).
    const std::int64_t threads = omp_get_num_threads(), thread = omp_get_thread_num();
    // The static schedule's shares: contiguous, as even as the count allows.
    const auto begin = static_cast<std::int32_t>(interval_count * thread / threads);
    const auto end = static_cast<std::int32_t>(interval_count * (thread + 1) / threads);
    sum += floor(begin, end, width);
  }
  return sum;
}

}  // namespace pibench::bench
