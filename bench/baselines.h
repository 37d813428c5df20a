// What the programs are measured against. The floor is the chain of dependent additions alone, one
// per term, which no exactly ordered sum can beat: every addition waits for the one before. The
// textbook loop is the plain scalar sum, whose divisions cost more than the chain.
#pragma once

#include <cstdint>

namespace pibench::bench {

// sum + 1.0 + 1.0 + ..., one dependent addition for each index in [begin, end).
double addition_chain(double sum, std::int32_t begin, std::int32_t end);

// The plain scalar loop over [begin, end), one term after the other as the compiler makes it.
double textbook_sum(double sum, std::int32_t begin, std::int32_t end, double width);

// The same two over all interval_count indices with the OpenMP team, each thread one chain over its
// static share, the partial sums added by a + reduction.
double parallel_addition_chain();
double parallel_textbook_sum(double width);

// The divider floor of each thread's static share of the interval_count indices, by `floor` (one
// of bench/divider_floor_paths.h's paths), the threads' sums added.
double parallel_divider_floor(double (*floor)(std::int32_t, std::int32_t, double), double width);

}  // namespace pibench::bench
