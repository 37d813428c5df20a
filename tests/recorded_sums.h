// The reference result of the strict left-to-right sum, also given in the README. Recorded, so that
// a build whose flags change the arithmetic of the program and of the test alike still fails.
#pragma once

#include <cstdint>

namespace pibench::testing {

constexpr std::uint64_t recorded_sum = 0x41E7681CC9B2E10A;
constexpr std::uint64_t recorded_pi = 0x400921FB54442EA8;

}  // namespace pibench::testing
