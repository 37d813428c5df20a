// The parallel summation: one OpenMP region over the whole index range.
#pragma once

namespace pibench {

// Sums all interval_count terms with the OpenMP runtime's default team. Each thread adds its one
// contiguous block in index order into a private partial sum; a + reduction adds the partial sums
// into the result in whatever order the threads finish.
double parallel_sum(double width);

}  // namespace pibench
