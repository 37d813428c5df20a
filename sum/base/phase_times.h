// Where a sum's time goes: the readings of a counter, given by the caller, at the ends of its
// phases, and the counts between them. The sum reads no clock of its own, so that it stays free
// of the system and a test can hand it a counter whose readings it knows.
#pragma once

#include <cstdint>

namespace pibench {

// A counter that only grows, such as platform/precise_clock.h's precise_count.
using phase_clock = std::int64_t (*)();

// A clock for a caller that times nothing: every phase takes no counts.
inline std::int64_t no_clock() { return 0; }

// Readings in the order they are taken.
struct phase_readings {
  std::int64_t start = 0;    // before the plan
  std::int64_t planned = 0;  // the plan made, and the room for its results
  std::int64_t summed = 0;   // every item summed by the team
  std::int64_t joined = 0;   // the ordered pass over the results done
  std::int64_t end = 0;      // the plan and the results freed
};

// Counts between the readings. The three phases lie inside the whole, which also holds the
// freeing of the plan and its results.
struct phase_counts {
  std::int64_t plan = 0;
  std::int64_t team = 0;
  std::int64_t ordered_pass = 0;
  std::int64_t whole = 0;
  friend bool operator==(const phase_counts&, const phase_counts&) = default;
};

constexpr phase_counts phases_between(const phase_readings& at) {
  return {at.planned - at.start, at.summed - at.planned, at.joined - at.summed, at.end - at.start};
}

}  // namespace pibench
