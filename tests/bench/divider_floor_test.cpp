// The divider floor adds its terms in an order of its own, so its bits are not fixed; but every
// term of its range must be in it, once, the tails and the lanes past the end included. With
// positive terms any two orders differ by less than n ulps of twice the sum, and a term missing,
// doubled or taken from the next index is far more than that at the widths used here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

#include "bench/baselines.h"
#include "bench/divider_floor_paths.h"
#include "isa/features.h"
#include "kernel/integration.h"
#include "tests/isa/supported_path_test.h"
#include "tests/seeded_random.h"

namespace pibench::bench {
namespace {

struct range {
  std::int32_t begin;
  std::int32_t length;
};

constexpr range ranges[] = {
    {0, 0},
    {0, 1},
    {0, 2},
    {0, 3},
    {5, 7},
    {1, 15},
    {3, 16},
    {0, 17},
    {11, 1001},
    {123'456'789, 100'003},
    {interval_count - 19, 19},
    {interval_count - 1, 1},
};

double ulp(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()) - x; }

class DividerFloor : public testing::SupportedPathTest<isa_path<divider_floor_entry>> {};

TEST_P(DividerFloor, HoldsEveryTermOfItsRangeOnce) {
  const isa_path<divider_floor_entry>& path = GetParam();
  // The programs' width, and a wide one under which neighbouring terms differ by a lot.
  for (const double width : {step, 1.0 / 64}) {
    for (const range r : ranges) {
      const double strict = textbook_sum(0.0, r.begin, r.begin + r.length, width);
      const double unordered = path.entry(r.begin, r.begin + r.length, width);
      const double bound = r.length * ulp(2.0 * strict);
      EXPECT_LE(std::fabs(unordered - strict), bound)
          << path.name << " over [" << r.begin << ", +" << r.length << "), width " << width;
    }
  }
}

TEST_P(DividerFloor, HoldsEveryTermOfSeededRandomRangesOnce) {
  const isa_path<divider_floor_entry>& path = GetParam();
  std::mt19937_64 generator = testing::seeded_generator("random N and ranges");
  for (int k = 0; k < 24; ++k) {
    // Small N too, whose neighbouring terms differ by a lot.
    const std::int64_t n = testing::uniform(generator, 1, k % 2 == 0 ? 100 : interval_count);
    const auto length = static_cast<std::int32_t>(testing::uniform(generator, 0, 3'000));
    const auto begin = static_cast<std::int32_t>(testing::uniform(generator, 0, interval_count));
    const double width = 1.0 / static_cast<double>(n);
    std::printf("N %lld, [%d, +%d)\n", static_cast<long long>(n), begin, length);
    const double strict = textbook_sum(0.0, begin, begin + length, width);
    const double unordered = path.entry(begin, begin + length, width);
    EXPECT_LE(std::fabs(unordered - strict), length * ulp(2.0 * strict))
        << path.name << " over [" << begin << ", +" << length << "), N " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Isa, DividerFloor, ::testing::ValuesIn(divider_floor_paths),
                         testing::path_name());

TEST(DividerFloorChoice, TheWidestSupported) {
  EXPECT_STREQ(first_supported_path(divider_floor_paths, isa_avx2 | isa_avx512).name, "avx512");
  EXPECT_STREQ(first_supported_path(divider_floor_paths, isa_avx2).name, "avx2");
  EXPECT_STREQ(first_supported_path(divider_floor_paths, 0).name, "sse2");
}

}  // namespace
}  // namespace pibench::bench
