// The interval counts where a multiply and add fused into one rounding change the sum, by both
// methods, against the plain strict loop and against the bits an x86-64 build printed for them: on
// a processor whose compiler fuses x*x + 1.0 by default (GCC on 64-bit ARM), the strict loop here
// would fuse too and agree with a fused library, so the x86-64 bits are what catches it. Then
// seeded random counts (the seed and the counts are printed) against the strict loop. Small enough
// to run under an emulator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "sum/exact_sum.h"
#include "tests/bits.h"
#include "tests/sum/strict_loop.h"

namespace pibench {
namespace {

using testing::hex;
using testing::hex_bits;
using testing::plain_strict_loop;

void expect_both_methods(std::int64_t n, double strict) {
  for (const sum_method method : {sum_method::terms, sum_method::runs}) {
    EXPECT_EQ(hex_bits(exact_sum(method, n, interval_width(n)).result.sum), hex_bits(strict))
        << n << " intervals, method " << (method == sum_method::terms ? "terms" : "runs");
  }
}

TEST(FusedCounts, BothMethodsGiveTheStrictLoopAndTheX86Bits) {
  // Each count with the strict loop's sum as an x86-64 build prints it, and as a build with x*x
  // + 1.0 fused prints it instead.
  const struct {
    std::int64_t n;
    std::uint64_t x86_64, fused;
  } cases[] = {{268'435'456, 0x41C921FB544428B0, 0x41C921FB544428B1},
               {1'602'068'397, 0x41F2BFE3122903B6, 0x41F2BFE3122903B5}};
  for (const auto& c : cases) {
    const double strict = plain_strict_loop(c.n);
    EXPECT_EQ(hex_bits(strict), hex(c.x86_64)) << c.n << " intervals: the strict loop itself";
    EXPECT_NE(hex_bits(strict), hex(c.fused)) << c.n << " intervals: the strict loop fused";
    expect_both_methods(c.n, strict);
  }
}

TEST(FusedCounts, SeededRandomCountsGiveTheStrictLoop) {
  const auto seed = static_cast<std::uint32_t>(std::random_device{}());
  std::mt19937_64 generator(seed);
  std::uniform_int_distribution<std::int64_t> count(1, 50'000'000);
  std::printf("seed %u:", seed);
  for (int k = 0; k < 3; ++k) {
    const std::int64_t n = count(generator);
    std::printf(" %lld", static_cast<long long>(n));
    std::fflush(stdout);
    expect_both_methods(n, plain_strict_loop(n));
  }
  std::printf("\n");
}

}  // namespace
}  // namespace pibench
