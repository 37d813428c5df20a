#include "exact/details.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/tick_count.h"

namespace pibench {

std::string hex_bits(double value) {
  // Two characters of prefix, 16 digits and the closing null make 19; 1.0 gives
  // 0x3FF0000000000000.
  char text[19];
  std::snprintf(text, sizeof text, "0x%016llX",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

// "time NAME: S.SSSSSS s": microseconds, finer than any phase worth telling apart.
std::string time_line(const char* name, double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "time %s: %.6f s\n", name, seconds);
  return text;
}

// Each count is already a duration, hence the start at 0: 5,000,000 counts at 10,000,000 a second
// are 0.5 seconds.
phase_seconds seconds_of(const phase_counts& counts, std::int64_t per_second) {
  return {seconds_between(0, counts.plan, per_second), seconds_between(0, counts.team, per_second),
          seconds_between(0, counts.ordered_pass, per_second),
          seconds_between(0, counts.whole, per_second)};
}

std::string details_lines(const report_details& details) {
  char error[32];
  std::snprintf(error, sizeof error, "%.3e", std::fabs(details.pi - std::numbers::pi));
  std::string text =
      "intervals: " + std::to_string(details.intervals) + "\n" +
      "threads: " + std::to_string(details.threads) + "\n" + "path: " + details.path + "\n" +
      (*details.boundary_path != '\0'
           ? std::string("boundary path: ") + details.boundary_path + "\n"
           : std::string()) +
      "sum: " + hex_bits(details.sum) + "\n" + "pi: " + hex_bits(details.pi) + "\n" +
      "error: " + error + "\n" + "one by one: " + std::to_string(details.added_singly) + "\n" +
      "method: " + details.method + "\n" +
      "terms evaluated: " + std::to_string(details.terms_evaluated) + "\n" +
      "terms summed again: " + std::to_string(details.summed_again) + "\n";
  if (details.phases) {
    const phase_seconds& phases = *details.phases;
    text += time_line("plan", phases.plan) + time_line("team", phases.team) +
            time_line("ordered pass", phases.ordered_pass) + time_line("total", phases.whole);
  }
  return text;
}

}  // namespace pibench
