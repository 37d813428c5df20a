#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "kernel/integration.h"
#include "tests/bits.h"

namespace pibench {
namespace {

using testing::hex;
using testing::hex_bits;

TEST(Step, IsTheDoubleNearestToOneBillionth) {
  EXPECT_EQ(hex_bits(step), "0x3E112E0BE826D695");
  EXPECT_EQ(hex_bits(1.0 / interval_count), hex_bits(step));
}

TEST(MidpointTerm, FirstIntervalIsExactlyFour) {
  // x*x is far below half an ulp of 1.0, so the denominator rounds to exactly 1.0.
  EXPECT_EQ(hex_bits(midpoint_term(0)), hex_bits(4.0));
}

TEST(MidpointTerm, LastIntervalIsJustAboveTwo) {
  const double last = midpoint_term(interval_count - 1);
  EXPECT_GT(last, 2.0);
  EXPECT_LT(last, 2.0 + 1e-8);
}

// The six operations in order give these bits. Each index was picked because a plausible wrong
// compilation of the term gives other bits there; the alternative is computed alongside to show
// that the row can tell them apart.
double fused_term(std::int32_t i) {
  const double x = (static_cast<double>(i) + 0.5) * step;
  return 4.0 / std::fma(x, x, 1.0);
}

double distributed_term(std::int32_t i) {
  const double x = static_cast<double>(i) * step + 0.5 * step;
  return 4.0 / (x * x + 1.0);
}

double extended_term(std::int32_t i) {
  const long double x = (static_cast<long double>(i) + 0.5L) * static_cast<long double>(step);
  return static_cast<double>(4.0L / (x * x + 1.0L));
}

struct TermCase {
  std::int32_t index;
  std::uint64_t expected;
  const char* differs_from;
  double (*alternative)(std::int32_t);
};

// A case shows as its index and what it tells apart in test output, not as its bytes.
void PrintTo(const TermCase& c, std::ostream* out) {
  *out << "index " << c.index << ", against " << c.differs_from;
}

class TermBits : public ::testing::TestWithParam<TermCase> {};

TEST_P(TermBits, MatchesTheRecordedBitsWhereTheAlternativeDoesNot) {
  const TermCase& c = GetParam();
  EXPECT_EQ(hex_bits(midpoint_term(c.index)), hex(c.expected)) << "index " << c.index;
  EXPECT_NE(hex_bits(c.alternative(c.index)), hex(c.expected))
      << c.differs_from << " should differ at index " << c.index;
}

INSTANTIATE_TEST_SUITE_P(
    Indices, TermBits,
    ::testing::Values(
        TermCase{15838, 0x400FFFFFFFDD85B8, "extended precision", extended_term},
        TermCase{17421800, 0x400FFD83AAD99D25, "a fused x*x+1", fused_term},
        TermCase{60588269, 0x400FE209A44022E9, "a fused x*x+1", fused_term},
        TermCase{66836360, 0x400FDB917A0A8D94, "(i*step)+(0.5*step)", distributed_term},
        TermCase{125080605, 0x400F81CF23F81E7B, "a fused x*x+1", fused_term},
        TermCase{125967533, 0x400F800A8F4C3DBE, "(i*step)+(0.5*step)", distributed_term}),
    [](const auto& row) { return "index_" + std::to_string(row.param.index); });

TEST(MidpointTerm, LastIntervalBits) {
  EXPECT_EQ(hex_bits(midpoint_term(interval_count - 1)), "0x4000000000225C18");
}

}  // namespace
}  // namespace pibench
