// The ways a piece's rounded sum can be computed, one per instruction set, in the order they are
// preferred; each is compiled in its own file with only its own target flags.
//
// Every path computes each term's five rounded operations as defined, rounds it to the
// binade (r(t) = (2^e + t) - 2^e) and adds the rounded terms. Those are multiples of one spacing
// whose sums stay below 2^(e+1) in a piece that lies in the binade, so they add exactly: the lanes
// may keep separate sums and be combined in any order. Should a piece not lie in its binade, its
// sum may be rounded, but then it is at least 2^(e+1) and fails the ordered pass's check anyway.
#pragma once

#include <cstdint>

#include "isa/paths.h"
#include "sum/base/piece_result.h"

namespace pibench {

// The piece [begin, end) of the terms for the given interval width, rounded to the binade whose
// bottom is `base` (2^e, e >= 3).
using piece_sum_entry = piece_result (*)(std::int64_t begin, std::int64_t end, double width,
                                         double base);

// piece_sum_<path>, each on its own instruction set.
PIBENCH_PATH_TABLE(piece_paths, piece_sum_entry, piece_sum)

}  // namespace pibench
