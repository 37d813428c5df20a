// The parallel summation: one OpenMP region over the whole index range.
#pragma once

#include "kernel/block_paths.h"

namespace pibench {

// Sums all interval_count terms with the OpenMP runtime's default team. Each thread adds its one
// contiguous block in index order into a private partial sum; a + reduction adds the partial sums
// into the result in whatever order the threads finish.
double parallel_sum(double width);

// The same region, blocks and result, with thread_start() run by every thread of the team, inside
// the region, before it adds its first term. A runtime may start its threads with a floating-point
// state of its own (on Windows they do not inherit the creator's), so the guarded program sets each
// thread's here.
double parallel_sum(double width, void (*thread_start)());

// The same loop with `entry` summing each group of terms in place of block_sum(), so that a
// benchmark of one path times the program's own region rather than a copy of it.
double parallel_sum(double width, block_sum_entry entry);

}  // namespace pibench
