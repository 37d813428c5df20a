// The reference result of the strict left-to-right sum, also given in the README. Recorded, so that
// a build whose flags change the arithmetic of the program and of the test alike still fails.
#pragma once

#include <cstdint>

namespace pibench::testing {

constexpr std::uint64_t recorded_sum = 0x41E7681CC9B2E10A;
constexpr std::uint64_t recorded_pi = 0x400921FB54442EA8;

// The strict sum of 10^12 terms, as the terms method computes it (26 s on 15 cores): too long to
// recompute in a test of the runs method, which must give the same bits.
constexpr std::uint64_t recorded_trillion_sum = 0x4286DBAC1CB181A5;

}  // namespace pibench::testing
