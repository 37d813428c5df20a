// The progress line of a long run: shown on standard error only when that is a terminal and only
// once the run has taken a couple of seconds, rewritten in place, and cleared at the end or when
// the run is interrupted (exact/interruption.h), so that a short run or a redirected stream sees
// nothing of it and a terminal is left clean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sum/base/progress_hook.h"

namespace pibench {

inline constexpr std::uint32_t progress_delay_ms = 2000;
inline constexpr std::uint32_t progress_interval_ms = 500;

// Whether to (re)draw the line: after the delay, and then at most once an interval.
constexpr bool progress_due(std::uint32_t elapsed_ms, std::uint32_t since_drawn_ms, bool drawn) {
  return elapsed_ms >= progress_delay_ms && (!drawn || since_drawn_ms >= progress_interval_ms);
}

// "42% done, 1.23e+09 terms/s, 8 s left" from the terms done, all terms and the time so far.
std::string progress_line(std::int64_t done, std::int64_t total, std::uint32_t elapsed_ms);

// Draws the line from a piece-summing team's progress reports.
class progress_meter {
 public:
  explicit progress_meter(bool enabled);
  // What sum_pieces() should call, or nothing when the meter is disabled.
  progress_hook hook();
  // Clears the line if it was drawn.
  void finish();

 private:
  void update(std::int64_t done, std::int64_t total);

  bool enabled_;
  bool drawn_ = false;
  std::uint32_t start_ = 0;
  std::uint32_t drawn_at_ = 0;
  std::size_t width_ = 0;
};

}  // namespace pibench
