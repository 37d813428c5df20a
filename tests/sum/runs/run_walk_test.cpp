// The runs method's two steps on items of the test's choosing: the item sum of a piece of terms,
// which must refuse to be added whole when it holds a tie, and the ordered walk, which must not
// add an item whole where it would carry the running sum past its binade's room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"
#include "sum/exact_sum.h"
#include "sum/runs/internal/run_levels.h"
#include "sum/runs/run_team.h"
#include "sum/runs/run_walk.h"
#include "tests/bits.h"
#include "tests/sum/ties.h"

namespace pibench {
namespace {

using testing::hex_bits;

constexpr std::int64_t million = 1'000'003;
const double million_width = interval_width(million);

// Whether some term of [begin, end) is a tie in binade e.
bool holds_a_tie(std::int64_t begin, std::int64_t end, int e, double width) {
  for (std::int64_t j = begin; j < end; ++j) {
    if (round_to_binade(midpoint_term(j, width), binade_base(e)).tie) return true;
  }
  return false;
}

run_item piece_item(int e, std::int64_t begin, std::int64_t end) {
  run_item item;
  item.binade = e;
  item.begin = begin;
  item.end = end;
  item.weight = end - begin;
  return item;
}

// Where, in a piece of 64 terms, the one tie lies.
struct tie_place {
  const char* name;
  std::int64_t before;  // terms of the piece before the tie
};

void PrintTo(const tie_place& place, std::ostream* out) { *out << place.name; }

class TermsItemHoldingATie : public ::testing::TestWithParam<tie_place> {};

TEST_P(TermsItemHoldingATie, IsNotToBeAddedWhole) {
  // A piece's sum rounds its tie as the piece alone would: only the ordered pass, from the exact
  // running sum, can round it. A tie of a high binade, so that the piece holds no other.
  const testing::tie_case tie = testing::ties_near(2000, million_width, 20, 1).front();
  const std::int64_t begin = tie.index - GetParam().before;
  const std::int64_t end = begin + 64;
  ASSERT_TRUE(holds_a_tie(tie.index, tie.index + 1, tie.binade, million_width));
  ASSERT_FALSE(holds_a_tie(begin, tie.index, tie.binade, million_width));
  ASSERT_FALSE(holds_a_tie(tie.index + 1, end, tie.binade, million_width));
  const run_sum sum = sum_item(piece_item(tie.binade, begin, end), million, million_width);
  EXPECT_FALSE(sum.ties_kept()) << "the tie at " << tie.index << " in binade " << tie.binade
                                << " would be added as the piece rounded it";
  EXPECT_EQ(sum.begin, begin);
  EXPECT_EQ(sum.end, end);
  EXPECT_EQ(sum.evaluated, 64);
}

INSTANTIATE_TEST_SUITE_P(Table, TermsItemHoldingATie,
                         ::testing::Values(tie_place{"first", 0}, tie_place{"inside", 29},
                                           tie_place{"last", 63}),
                         [](const auto& place) { return std::string(place.param.name); });

TEST(TermsItem, WithoutATieIsItsRoundedTermsInUnits) {
  const testing::tie_case tie = testing::ties_near(2000, million_width, 20, 1).front();
  const std::int64_t begin = tie.index + 1;
  const std::int64_t end = begin + 500;
  ASSERT_FALSE(holds_a_tie(begin, end, tie.binade, million_width));
  const double base = binade_base(tie.binade);
  double rounded = 0.0;  // multiples of the spacing, far below 2^53 of them: exact
  for (std::int64_t j = begin; j < end; ++j) {
    rounded += round_to_binade(midpoint_term(j, million_width), base).value;
  }
  const run_sum sum = sum_item(piece_item(tie.binade, begin, end), million, million_width);
  EXPECT_TRUE(sum.ties_kept());
  EXPECT_EQ(sum.tie_terms, 0);
  EXPECT_EQ(sum.units, static_cast<std::int64_t>(rounded / binade_spacing(tie.binade)));
}

// The index whose addition first takes the strict running sum of n terms to 2^(e+1) or above.
std::int64_t crossing_out_of(int e, std::int64_t n, double width) {
  const double top = 2.0 * binade_base(e);
  double sum = 0.0;
  for (std::int64_t j = 0; j < n; ++j) {
    sum = sum + midpoint_term(j, width);
    if (sum >= top) return j;
  }
  ADD_FAILURE() << "the sum of " << n << " terms stays below 2^" << e + 1;
  return n;
}

// The strict sum of the terms before index j.
double sum_before(std::int64_t j, double width) {
  double sum = 0.0;
  for (std::int64_t i = 0; i < j; ++i) sum = sum + midpoint_term(i, width);
  return sum;
}

// An item of binade e that starts 100 terms before the sum leaves it and reaches far beyond.
struct room_case {
  const char* name;
  std::int64_t n;
  int binade;
  bool by_runs;
};

void PrintTo(const room_case& c, std::ostream* out) { *out << c.name; }

class WalkRoom : public ::testing::TestWithParam<room_case> {};

TEST_P(WalkRoom, AnItemThatWouldOverflowTheBinadeIsNotAddedWhole) {
  const room_case& c = GetParam();
  const double width = interval_width(c.n);
  const double spacing = binade_spacing(c.binade);
  const std::int64_t out = crossing_out_of(c.binade, c.n, width);
  ASSERT_GT(out, 100);
  const std::int64_t start = out - 100;
  run_item item = piece_item(c.binade, start, start + 16384);
  if (c.by_runs) {
    item = run_item{};
    item.binade = c.binade;
    item.by_runs = true;
    item.top = level_of(midpoint_term(start, width), spacing) + 1;
    item.bottom = level_of(midpoint_term(out + 16384, width), spacing);
    item.weight = 2 * (item.top - item.bottom) + 4;
  }
  const std::vector<run_item> items = {item};
  std::vector<run_sum> results(1);
  sum_run_items(items, results, c.n, width);
  const run_sum& whole = results[0];
  // What makes the case: the item begins in the binade, could be added whole but for the room,
  // and would take the sum past the binade's top.
  ASSERT_LE(whole.begin, start);
  ASSERT_GT(whole.end, out);
  ASSERT_TRUE(whole.ties_kept());
  const double before = sum_before(whole.begin, width);
  ASSERT_EQ(std::ilogb(before), c.binade);
  const auto units = static_cast<std::int64_t>(before / spacing);
  ASSERT_GT(units + whole.units + whole.tie_terms, std::int64_t{1} << 53);

  // The walk of the terms up to the item's end, which the item would reach in one addition.
  const ordered_sum walked = walk_runs(whole.end, width, items, results);
  EXPECT_EQ(hex_bits(walked.sum), hex_bits(sum_before(whole.end, width)))
      << "n = " << c.n << ", item [" << whole.begin << ", " << whole.end << ") of binade "
      << c.binade << " leaving it at " << out;
}

INSTANTIATE_TEST_SUITE_P(Table, WalkRoom,
                         ::testing::Values(room_case{"piece_of_terms", million, 20, false},
                                           room_case{"item_of_levels", 400'000'009, 26, true}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pibench
