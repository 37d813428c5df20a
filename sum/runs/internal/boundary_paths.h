// The boundaries of many levels at once, one way per instruction set, in the order they are
// preferred; each is compiled in its own file with only its own target flags. The levels are
// independent, so the lanes take one level each: the prediction of
// sum/runs/internal/boundary_predict.h and the two evaluations of the proof
// (sum/runs/internal/run_levels.h), with the same operations as the scalar definitions, so every
// lane gives their bits.
#pragma once

#include <cstdint>

#include "isa/paths.h"

namespace pibench {

// What a lane learned about its level.
inline constexpr std::uint8_t boundary_proved = 1;  // the two evaluations prove the prediction
inline constexpr std::uint8_t boundary_tie = 2;     // the term at the boundary equals the midpoint

// For the levels first, first - 1, ..., first - (count - 1) of the binade with the given spacing:
// boundary[q] is the predicted boundary of level first - q clamped into [lo, hi] (both below
// 2^52, as doubles), and flags[q] says whether it is proved and whether its term is a tie (only
// meaningful where proved and below hi; written only where the result is -1, below). Evaluates
// two terms per level. Returns the sum of boundary[q] - lo over the batch where every level is
// proved and none is a tie below hi (and hi - lo is below 2^52), else -1: all the run sum needs
// of a batch that holds nothing unusual.
using boundary_batch_entry = std::int64_t (*)(std::int64_t first, int count, double spacing,
                                              double lo, double hi, double width, double* boundary,
                                              std::uint8_t* flags);

// boundary_batch_<path>, each on its own instruction set.
PIBENCH_PATH_TABLE(boundary_paths, boundary_batch_entry, boundary_batch)

}  // namespace pibench
