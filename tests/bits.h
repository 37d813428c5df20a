// Doubles compared by their bit patterns, printed in hex, so a failure shows the exact bits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pibench::testing {

inline std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

inline std::string hex(std::uint64_t pattern) {
  char text[19];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(pattern));
  return text;
}

inline std::string hex_bits(double value) { return hex(bits(value)); }

}  // namespace pibench::testing
