#include "exact/progress.h"

#include <cstdio>

#include "exact/interruption.h"
#include "kernel/report.h"
#include "platform/win32.h"

namespace pibench {

std::string progress_line(std::int64_t done, std::int64_t total, std::uint32_t elapsed_ms) {
  const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  const double seconds = elapsed_ms / 1000.0;
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0.0;
  char text[96];
  std::snprintf(text, sizeof text, "%.0f%% done, %.2e terms/s, %.0f s left", share * 100.0, rate,
                left);
  return text;
}

progress_meter::progress_meter(bool enabled) : enabled_(enabled), start_(GetTickCount()) {}

progress_hook progress_meter::hook() {
  if (!enabled_) return {};
  return [this](std::int64_t done, std::int64_t total) { update(done, total); };
}

void progress_meter::update(std::int64_t done, std::int64_t total) {
  const std::uint32_t now = GetTickCount();
  if (!progress_due(elapsed_ms(start_, now), elapsed_ms(drawn_at_, now), drawn_)) return;
  const std::string line = progress_line(done, total, elapsed_ms(start_, now));
  // Spaces over what a longer line before left; no terminal control sequences, which not every
  // console understands.
  const std::size_t pad = width_ > line.size() ? width_ - line.size() : 0;
  width_ = line.size() > width_ ? line.size() : width_;
  // Before the line is drawn, so that an interruption while it is written blanks all of it.
  on_interrupt_clear_line(width_);
  std::fprintf(stderr, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
  std::fflush(stderr);
  drawn_ = true;
  drawn_at_ = now;
}

void progress_meter::finish() {
  if (!drawn_) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
  std::fflush(stderr);
  on_interrupt_clear_line(0);
  drawn_ = false;
}

}  // namespace pibench
