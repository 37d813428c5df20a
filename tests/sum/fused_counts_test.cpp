// The interval counts where a multiply and add fused into one rounding change the sum, by both
// methods, against the plain strict loop and against the bits an x86-64 build printed for them: on
// a processor whose compiler fuses x*x + 1.0 by default (GCC on 64-bit ARM), the strict loop here
// would fuse too and agree with a fused library, so the x86-64 bits are what catches it. Then
// seeded random counts (the seed and the counts are printed) against the strict loop. Each count
// and each method is a case of its own, so that a suite under an emulator, where a term costs some
// forty times more, picks the ones it can afford by name (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "sum/base/crossings.h"
#include "sum/exact_sum.h"
#include "sum/terms/ordered_pass.h"
#include "sum/terms/plan.h"
#include "sum/terms/team_sum.h"
#include "tests/bits.h"
#include "tests/sum/strict_loop.h"

namespace pibench {
namespace {

using testing::hex;
using testing::hex_bits;
using testing::plain_strict_loop;

// Each count with the strict loop's sum as an x86-64 build prints it, and as a build with x*x + 1.0
// fused prints it instead.
struct fused_count {
  std::int64_t n;
  std::uint64_t x86_64, fused;
};

const fused_count counts[] = {{268'435'456, 0x41C921FB544428B0, 0x41C921FB544428B1},
                              {1'602'068'397, 0x41F2BFE3122903B6, 0x41F2BFE3122903B5}};

void PrintTo(const fused_count& c, std::ostream* out) { *out << c.n; }

class FusedCount : public ::testing::TestWithParam<fused_count> {};

TEST_P(FusedCount, TheStrictLoopGivesTheX86BitsNotTheFused) {
  const fused_count& c = GetParam();
  const double strict = plain_strict_loop(c.n);
  EXPECT_EQ(hex_bits(strict), hex(c.x86_64)) << c.n << " intervals: the strict loop itself";
  EXPECT_NE(hex_bits(strict), hex(c.fused)) << c.n << " intervals: the strict loop fused";
}

// The methods against the x86-64 bits, which the case above proves to be the strict loop's.
TEST_P(FusedCount, TermsGiveTheX86Bits) {
  const fused_count& c = GetParam();
  EXPECT_EQ(hex_bits(exact_sum(sum_method::terms, c.n, interval_width(c.n)).result.sum),
            hex(c.x86_64))
      << c.n << " intervals";
}

TEST_P(FusedCount, RunsGiveTheX86Bits) {
  const fused_count& c = GetParam();
  EXPECT_EQ(hex_bits(exact_sum(sum_method::runs, c.n, interval_width(c.n)).result.sum),
            hex(c.x86_64))
      << c.n << " intervals";
}

// The terms method's own steps (its plan, the pieces summed on this processor's path, the ordered
// pass) over the plan's items in the first 2^26 terms, against the strict loop over the same terms:
// every power of two the running sum crosses up to about 2^28, at this count's width, for a
// quarter of the smaller count and a twenty-fourth of the larger. A fused multiply-add shows only
// in the whole sums (past 1.3 10^9 terms of 1602068397); these first items catch the pieces' own
// faults, a tie the piece path misses among them.
TEST_P(FusedCount, TermsOverThePlansFirstItemsGiveTheStrictLoop) {
  const fused_count& c = GetParam();
  const double width = interval_width(c.n);
  const std::vector<plan_item> plan = make_plan(c.n, estimate_crossings(c.n, width));
  std::size_t items = 0;
  while (items < plan.size() && plan[items].end <= (std::int64_t{1} << 26)) ++items;
  ASSERT_GT(items, 0u);
  const std::span<const plan_item> first(plan.data(), items);
  std::vector<piece_result> results(items);
  sum_pieces(first, results, width);
  const std::int64_t end = first.back().end;
  EXPECT_EQ(hex_bits(ordered_pass(first, results, width).sum),
            hex_bits(plain_strict_loop(c.n, end)))
      << c.n << " intervals, the first " << end << " terms";
}

INSTANTIATE_TEST_SUITE_P(Counts, FusedCount, ::testing::ValuesIn(counts),
                         [](const auto& c) { return std::to_string(c.param.n); });

void expect_both_methods(std::int64_t n, double strict) {
  for (const sum_method method : {sum_method::terms, sum_method::runs}) {
    EXPECT_EQ(hex_bits(exact_sum(method, n, interval_width(n)).result.sum), hex_bits(strict))
        << n << " intervals, method " << (method == sum_method::terms ? "terms" : "runs");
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
