// The --details lines that follow the report line: 'name: value', one per line.
#pragma once

#include <cstdint>
#include <string>

namespace pibench {

struct report_details {
  std::int64_t intervals = 0;
  int threads = 0;
  const char* path = "";
  double sum = 0.0;
  double pi = 0.0;
  std::int64_t added_singly = 0;
  const char* method = "terms";
  std::int64_t terms_evaluated = 0;  // every evaluation of the term function
};

// intervals, threads, path, the bits of sum and pi in hex, pi's distance from the true pi, and
// the terms added one by one, the method and the terms evaluated, each line ended by '\n'.
std::string details_lines(const report_details& details);

// "0x" and the 16 upper-case hex digits of the double's bits.
std::string hex_bits(double value);

}  // namespace pibench
