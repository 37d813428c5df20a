// How a run is timed and reported: two reads of the millisecond tick counter around the summation,
// and one line on standard output.
#pragma once

#include <cstdint>

namespace pibench {

inline constexpr char report_format[] = "The value of PI is %15.12f in %u msec\n";

// The tick counter wraps every 2^32 ms (about 49.7 days); the difference modulo 2^32 stays the true
// elapsed time across one wrap.
constexpr std::uint32_t elapsed_ms(std::uint32_t start_tick, std::uint32_t end_tick) {
  return end_tick - start_tick;
}

// Prints the report line and returns the exit status: 0, or 1 when the line could not be written
// (a full disk, a closed descriptor), which is then said in one line on standard error rather
// than passed off as success.
int write_report(double pi, std::uint32_t elapsed);

// The same, with the line on standard error starting with the program's name instead of "error".
int write_report(double pi, std::uint32_t elapsed, const char* program);

}  // namespace pibench
