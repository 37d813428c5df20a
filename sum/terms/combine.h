// What a rank hands on of its share of a terms plan: its pieces' results, joined into one wherever
// consecutive pieces surely lie in one binade, so that what travels and what the ordered pass walks
// grow with the binades, not with the pieces.
//
// Why a joined result gives the same bits. The pieces p_1, ..., p_m of binade e, none holding a
// tie, have sums P_j that are multiples of the spacing g (sum/base/binade.h); their sum C, added
// in order, is exact while it stays below 2^(e+1), and rounding is monotone, so a C that is not
// exact is at least 2^(e+1). If the ordered pass finds piece_fits(s, 2^e, C) for the exact running
// sum s, then C is exact, and before each piece the running sum s + P_1 + ... + P_(j-1) is at
// least 2^e with P_j at most C minus the pieces before it: each piece passes its own check, and
// the pieces one after another give s + C, the strict sum. Where C fails, a real crossing lies in
// the join or before it: the pass takes it apart from that end, summing its pieces there again on
// the team, and adds the rest whole once it fits (sum/terms/ordered_pass.cpp), so that a failed
// join costs the pieces near the crossing, never the whole join. A piece holding a tie is rounded
// by the pass term by term against the exact sum, so it travels alone with its flag; a piece the
// crossings do not put well inside its binade, and every one-by-one item, travel alone too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sum/base/piece_result.h"
#include "sum/terms/plan.h"

namespace pibench {

// The items [first, last) of the plan (indices into it) and, for pieces, the sum of their results.
// Plain 64-bit fields, so that a rank can send an array of them as it is.
struct piece_join {
  std::int64_t first = 0;
  std::int64_t last = 0;
  double sum = 0.0;
  std::int64_t tie = 0;  // 1: its one piece holds a tie; never set for more than one piece
  friend bool operator==(const piece_join&, const piece_join&) = default;
};

// The joins of plan items [first, first + results.size()), which results[k] is the result of, in
// order and covering each of those items once. `crossings` and n as the plan was made with.
std::vector<piece_join> combine_pieces(std::span<const plan_item> plan, std::size_t first,
                                       std::span<const piece_result> results,
                                       std::span<const std::int64_t> crossings, std::int64_t n);

}  // namespace pibench
