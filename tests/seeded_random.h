// The generator of a test's random cases. Its seed is printed, and PIBENCH_TEST_SEED set to it
// gives the same cases again, so a failure found once can be run again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace pibench::testing {

inline std::mt19937_64 seeded_generator(const char* cases) {
  const char* given = std::getenv("PIBENCH_TEST_SEED");
  const auto seed = given != nullptr ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10))
                                     : static_cast<std::uint32_t>(std::random_device{}());
  std::printf("%s: seed %u (PIBENCH_TEST_SEED=%u repeats them)\n", cases, seed, seed);
  return std::mt19937_64(seed);
}

// A uniform integer of [low, high].
inline std::int64_t uniform(std::mt19937_64& generator, std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(generator);
}

}  // namespace pibench::testing
