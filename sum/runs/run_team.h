// The items of a runs plan summed by a team of only as many threads as the work needs (at most
// what the terms method's team would have, sum/base/team_size.h): at 10^12 there is less than a
// millisecond of it, and waking fifteen threads would cost more than the sum. The items are
// independent, so any schedule and team gives the same results.
#pragma once

#include <cstdint>
#include <span>

#include "sum/runs/run_plan.h"
#include "sum/runs/run_sum.h"

namespace pibench {

// An item's sum. An item of levels reaches from B(top) to B(bottom) over all n indices; a piece of
// terms carries no tie records, so one holding a tie is marked as having lost them (and is added
// term by term).
run_sum sum_item(const run_item& item, std::int64_t n, double width);

// Evaluations a thread should have before another one is woken: about 0.15 ms of work on the
// development machine, more than a woken thread costs when a processor is free.
inline constexpr std::int64_t evaluations_per_thread = 200'000;

// The threads for work of this weight when at most `most` may run: at least one.
int team_for(std::int64_t weight, int most);

// Fills results[k] with the sum of items[k]; returns the threads that took part (the caller and
// the helpers that found an item left when they started).
int sum_run_items(std::span<const run_item> items, std::span<run_sum> results, std::int64_t n,
                  double width);

}  // namespace pibench
