#include "exact/details.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace pibench {

std::string hex_bits(double value) {
  char text[19];
  std::snprintf(text, sizeof text, "0x%016llX",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

std::string details_lines(const report_details& details) {
  char error[32];
  std::snprintf(error, sizeof error, "%.3e", std::fabs(details.pi - std::numbers::pi));
  return "intervals: " + std::to_string(details.intervals) + "\n" +
         "threads: " + std::to_string(details.threads) + "\n" + "path: " + details.path + "\n" +
         "sum: " + hex_bits(details.sum) + "\n" + "pi: " + hex_bits(details.pi) + "\n" +
         "error: " + error + "\n" + "one by one: " + std::to_string(details.added_singly) + "\n" +
         "method: " + details.method + "\n" +
         "terms evaluated: " + std::to_string(details.terms_evaluated) + "\n";
}

}  // namespace pibench
