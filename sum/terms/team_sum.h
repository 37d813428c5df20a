// The pieces of a plan summed by an OpenMP team. The pieces are independent, so any schedule gives
// the same results; the runtime's default team (OMP_NUM_THREADS, else one thread per processor)
// does the work.
#pragma once

#include <cstdint>
#include <span>

#include "sum/base/piece_result.h"
#include "sum/base/progress_hook.h"
#include "sum/terms/plan.h"

namespace pibench {

// Fills results[k] with the piece sum of plan[k] for every piece (one-by-one items are left for the
// ordered pass) and returns the number of threads that did it.
int sum_pieces(std::span<const plan_item> plan, std::span<piece_result> results, double width,
               const progress_hook& progress = {});

}  // namespace pibench
