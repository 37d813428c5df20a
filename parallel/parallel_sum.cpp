#include "parallel/parallel_sum.h"

#include <cstdint>

#include "kernel/block_sum.h"
#include "kernel/integration.h"

namespace pibench {
namespace {

// The worksharing loop hands out groups of terms rather than single terms so that each thread calls
// the block kernel on long runs. 1000 divides interval_count / n for every team size n that divides
// 10^6 (2, 4, 5, 8, 10, ...), so those teams get exactly the blocks of a per-term static split.
constexpr std::int32_t group_terms = 1000;
constexpr std::int32_t group_count = interval_count / group_terms;
static_assert(group_count * group_terms == interval_count);

}  // namespace

double parallel_sum(double width, block_sum_entry entry) {
  double sum = 0.0;
  // schedule(static) without a chunk gives each thread at most one contiguous run of groups, in
  // increasing order, so the private copy of sum is that thread's block summed left to right.
#pragma omp parallel for default(none) shared(width, entry) schedule(static) reduction(+ : sum)
  for (std::int32_t group = 0; group < group_count; ++group) {
    const std::int32_t begin = group * group_terms;
    sum = entry(sum, begin, begin + group_terms, width);
  }
  return sum;
}

double parallel_sum(double width) { return parallel_sum(width, block_sum); }

}  // namespace pibench
