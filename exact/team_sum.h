// The pieces of a plan summed by an OpenMP team. The pieces are independent, so any schedule gives
// the same results; the runtime's default team (OMP_NUM_THREADS, else one thread per processor)
// does the work.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "exact/piece_result.h"
#include "exact/plan.h"

namespace pibench {

// Told, on one thread of the team only, how many of the pieces' terms are done out of how many.
using progress_hook = std::function<void(std::int64_t done, std::int64_t total)>;

// Fills results[k] with the piece sum of plan[k] for every piece (one-by-one spans are left for the
// ordered pass) and returns the number of threads that did it.
int sum_pieces(std::span<const span> plan, std::span<piece_result> results, double width,
               const progress_hook& progress = {});

}  // namespace pibench
