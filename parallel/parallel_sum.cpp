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

// The one region every entry point runs. The reduction belongs to the region and the loop has no
// barrier of its own, so each thread's private sum starts at 0.0 and holds its block alone: with
// the plain program's empty start, the same loop and reduction as a combined parallel for.
template <class ThreadStart>
double team_sum(double width, block_sum_entry entry, ThreadStart thread_start) {
  double sum = 0.0;
#pragma omp parallel default(none) shared(width, entry, thread_start) reduction(+ : sum)
  {
    thread_start();
    // schedule(static) without a chunk gives each thread at most one contiguous run of groups, in
    // increasing order, so the private copy of sum is that thread's block summed left to right.
#pragma omp for schedule(static) nowait
    for (std::int32_t group = 0; group < group_count; ++group) {
      const std::int32_t begin = group * group_terms;
      sum = entry(sum, begin, begin + group_terms, width);
    }
  }
  return sum;
}

}  // namespace

double parallel_sum(double width) {
  return team_sum(width, block_sum, [] {});
}

double parallel_sum(double width, block_sum_entry entry) {
  return team_sum(width, entry, [] {});
}

double parallel_sum(double width, void (*thread_start)()) {
  return team_sum(width, block_sum, thread_start);
}

}  // namespace pibench
