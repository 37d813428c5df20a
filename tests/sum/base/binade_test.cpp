// The arithmetic the split rests on, at the places where it is closest to failing: ties of both
// parities of the running sum, terms one unit beside a tie, and the edges of a binade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"
#include "tests/bits.h"

namespace pibench {
namespace {

using testing::hex_bits;

// The next double above and below.
double up(double x) { return std::nextafter(x, INFINITY); }
double down(double x) { return std::nextafter(x, 0.0); }

class Binade : public ::testing::TestWithParam<int> {
 protected:
  double base() const { return binade_base(GetParam()); }
  double spacing() const { return std::ldexp(1.0, GetParam() - 52); }
  // A running sum in the binade: its bottom plus k spacings.
  double sum_at(std::int64_t k) const { return base() + static_cast<double>(k) * spacing(); }
};

TEST_P(Binade, TieAddsDependOnTheParityOfTheSum) {
  // 2 is a multiple of the spacing in every binade from 3 to 53, and 2 plus half a spacing is a
  // double and a possible term.
  const double t = 2.0 + spacing() / 2;
  const rounded_term r = round_to_binade(t, base());
  ASSERT_TRUE(r.tie);
  for (std::int64_t k : {0, 1, 2, 12345, 12346}) {
    const double s = sum_at(k);
    // r is the even one of the two nearest multiples (2^e is an even multiple), and the addition
    // rounds to the even one: s + r is right exactly when s is an even multiple, else one spacing
    // off.
    if (k % 2 == 0) {
      EXPECT_EQ(hex_bits(s + t), hex_bits(s + r.value)) << "k = " << k;
    } else {
      EXPECT_EQ(std::fabs((s + t) - (s + r.value)), spacing()) << "k = " << k;
    }
  }
}

TEST_P(Binade, TermsBesideATieAddAsTheirRoundedValue) {
  const double tie = 2.0 + spacing() / 2;
  const double quarter = spacing() / 4;
  for (double t :
       {up(tie), down(tie), up(up(tie)), down(down(tie)), 2.0 + quarter, 2.0 + 3 * quarter, 4.0}) {
    const rounded_term r = round_to_binade(t, base());
    EXPECT_FALSE(r.tie) << hex_bits(t);
    EXPECT_EQ(std::fmod(r.value, spacing()), 0.0) << "a multiple of the spacing";
    EXPECT_LE(std::fabs(t - r.value), spacing() / 2);
    for (std::int64_t k : {0, 1, 7, 1000001}) {
      const double s = sum_at(k);
      EXPECT_EQ(hex_bits(s + t), hex_bits(s + r.value)) << hex_bits(t) << ", k = " << k;
    }
  }
}

TEST_P(Binade, RealTermsAddAsTheirRoundedValueAwayFromTies) {
  // Every term of a small run, against running sums of both parities near both ends of the binade.
  const double width = 1.0 / 1000003;
  int checked = 0;
  for (std::int64_t i = 0; i < 1000003; i += 997) {
    const double t = midpoint_term(i, width);
    const rounded_term r = round_to_binade(t, base());
    if (r.tie) continue;
    for (double s : {sum_at(i), sum_at(i + 1), 2.0 * base() - 8.0 * spacing() - 4.0}) {
      EXPECT_EQ(hex_bits(s + t), hex_bits(s + r.value)) << "index " << i;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST_P(Binade, PieceFitsOnlyInsideTheBinadeWithRoomForOneMoreTerm) {
  const double top = 2.0 * base();
  // The bottom edge: from the binade's first double on.
  EXPECT_TRUE(piece_fits(base(), base(), 0.0));
  EXPECT_FALSE(piece_fits(down(base()), base(), 0.0));
  // The top edge: the piece may end one largest term below the next binade, not a spacing more.
  const double s = sum_at(1000);
  const double room = (top - largest_term) - s;
  EXPECT_TRUE(piece_fits(s, base(), room));
  EXPECT_FALSE(piece_fits(s, base(), room + spacing()));
  // A sum already in the next binade, or too close to it, takes nothing.
  EXPECT_FALSE(piece_fits(top, base(), 0.0));
  EXPECT_FALSE(piece_fits(up(top - largest_term), base(), 0.0));
  EXPECT_TRUE(piece_fits(top - largest_term, base(), 0.0));
}

INSTANTIATE_TEST_SUITE_P(Exponents, Binade, ::testing::Values(3, 4, 10, 31, 40, 52, 53),
                         [](const auto& e) { return "binade_" + std::to_string(e.param); });

}  // namespace
}  // namespace pibench
