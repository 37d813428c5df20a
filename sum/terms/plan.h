// How the interval range is cut for the ordered sum in pieces: items that must be added one
// term at a time (the first terms, and those within a margin of each place where the running sum
// passes a power of two), and between them pieces that each lie, by estimate, in one binade of the
// running sum. The estimate only decides where time is spent: the ordered pass checks every piece
// before it uses its sum, so a wrong estimate costs speed, never a bit.
#pragma once

#include <cstdint>
#include <vector>

#include "sum/base/crossings.h"

namespace pibench {

// One item of the plan, the indices [begin, end): a piece names the binade e it is expected to lie
// in; an item to be added one by one lies in no binade the plan relies on.
struct plan_item {
  static constexpr int no_binade = -1;
  std::int64_t begin;
  std::int64_t end;
  int binade;

  bool is_piece() const { return binade != no_binade; }
  friend bool operator==(const plan_item&, const plan_item&) = default;
};

// Pieces of 2^16 terms: the plan at 10^9 is then about 0.37 MB, not one and a half, whose
// pages the caller faults in alone before any helper starts (about two microseconds a page here),
// and a piece is still a few tens of microseconds on one thread. A piece holding a tie costs four
// times as many terms added one by one as at 2^14, but on a team the ordered pass adds them while
// the other pieces are summed: at 10^9 the whole sum took 1-2 ms less on 15 threads and on one.
struct plan_shape {
  std::int64_t margin = 4096;         // terms on each side of an estimated crossing, one by one
  std::int64_t piece_terms = 65536;   // the longest piece, unless that makes too many
  std::int64_t max_pieces = 1 << 20;  // bounds the plan's memory for the largest interval counts
};

// The longest piece of a plan for n intervals: shape.piece_terms, or longer where n needs it.
std::int64_t piece_length(std::int64_t n, const plan_shape& shape);

// crossings[k] (sum/base/crossings.h) is the estimated index of the term whose addition brings the
// running sum to 2^(first_split_binade + k) or above; the list stops at the last power of two the
// sum reaches. Any values are accepted (out of range, out of order): the plan always covers [0, n)
// exactly once, in order, with non-empty items, and only its speed depends on the estimate. A pure
// function of integers, so that every process of a job that is given the same crossings makes the
// same plan.
std::vector<plan_item> make_plan(std::int64_t n, const std::vector<std::int64_t>& crossings,
                                 const plan_shape& shape = {});

}  // namespace pibench
