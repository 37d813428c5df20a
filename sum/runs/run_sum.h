// The run sum of a stretch inside one binade (sum/runs/internal/run_levels.h): its boundaries in
// batches on the chosen path, each miss searched again on its own, then the runs added in index
// order in units of the spacing, with every tie recorded for the ordered pass.
#pragma once

#include <array>
#include <cstdint>

namespace pibench {

// `count` ties at the midpoint of `level`, which the sum counted at level - 1; `before` is the sum
// of the stretch's terms before the first of them.
struct tie_record {
  std::int64_t before = 0;
  std::int64_t level = 0;
  std::int64_t count = 0;
};

// A stretch [begin, end) summed in units of the spacing. Plain integers only, so that a team, or
// a rank, can hand it on as it is.
struct run_sum {
  static constexpr std::size_t tie_capacity = 4;
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::int64_t units = 0;        // every term at its level, ties counted low
  std::int64_t evaluated = 0;    // evaluations of the term function
  std::int64_t tie_terms = 0;    // the terms that are ties
  std::int64_t tie_groups = 0;   // the records in use; above tie_capacity: not to be added whole
  std::int64_t out_of_room = 0;  // 1 if the room ended the sum before `end`
  std::array<tie_record, tie_capacity> ties{};

  bool ties_kept() const { return tie_groups <= static_cast<std::int64_t>(tie_capacity); }
};

// The stretch from `begin` whose levels lie below `top` (the term at begin is at or below m_top)
// and at or above `bottom` (every term before `end` is above m_bottom), up to `end` or, sooner,
// to the last whole term that keeps units plus tie_terms at or below `room`, or to one more group
// of ties than the records hold, where the next run sum starts. The spacing is that
// of a binade of at least 2^3; indices are below 2^52.
run_sum sum_runs(std::int64_t begin, std::int64_t top, std::int64_t bottom, std::int64_t end,
                 std::int64_t room, double spacing, double width);

// The name of the path sum_runs() computes its boundaries on, chosen once per process on the first
// call of either. The programs ask before their start tick.
const char* boundary_batch_path();

// The running sum in units after adding `summed` to `units` (at least 2^52 and, with it,
// at most 2^53 minus a largest term): each tie rounds to the even neighbour.
std::int64_t add_run_sum(std::int64_t units, const run_sum& summed);

}  // namespace pibench
