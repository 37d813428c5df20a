// The pieces of a plan summed by a team of the OpenMP runtime's default size (OMP_NUM_THREADS, else
// one thread per processor): the calling thread and helpers that join as they come
// (sum/base/item_team.h). The pieces are independent, so any schedule gives the same results.
#pragma once

#include <cstdint>
#include <span>

#include "sum/base/piece_result.h"
#include "sum/base/progress_hook.h"
#include "sum/terms/plan.h"

namespace pibench {

// Fills results[k] with the piece sum of plan[k] for every piece (one-by-one items are left for the
// ordered pass) and returns the team's size.
int sum_pieces(std::span<const plan_item> plan, std::span<piece_result> results, double width,
               const progress_hook& progress = {});

}  // namespace pibench
