// The --details lines that follow the report line: 'name: value', one per line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sum/base/phase_times.h"

namespace pibench {

// The seconds of a run's phases and of the whole run around them (sum/base/phase_times.h).
struct phase_seconds {
  double plan = 0.0;
  double team = 0.0;
  double ordered_pass = 0.0;
  double whole = 0.0;
};

// The phases in seconds, from the counts of a counter of `per_second` counts a second.
phase_seconds seconds_of(const phase_counts& counts, std::int64_t per_second);

struct report_details {
  std::int64_t intervals = 0;
  int threads = 0;
  const char* path = "";
  double sum = 0.0;
  double pi = 0.0;
  std::int64_t added_singly = 0;
  const char* method = "terms";
  std::int64_t terms_evaluated = 0;  // every evaluation of the term function
  std::int64_t summed_again = 0;     // terms whose result the ordered step could not use
  std::optional<phase_seconds> phases = std::nullopt;  // where the run was timed phase by phase
  const char* boundary_path = "";  // where the sum has one: the boundary batch's path
};

// intervals, threads, path (the piece sum's) and the boundary path where there is one, the bits of
// sum and pi in hex, pi's distance from the true pi, and the terms added one by one, the method,
// the terms evaluated and those summed again, then (where it has them) the phases' seconds, each
// line ended by '\n'.
std::string details_lines(const report_details& details);

// "time NAME: S.SSSSSS s" and its '\n': microseconds, finer than any phase worth telling apart.
std::string time_line(const char* name, double seconds);

// "0x" and the 16 upper-case hex digits of the double's bits.
std::string hex_bits(double value);

}  // namespace pibench
