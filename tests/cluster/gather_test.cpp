// What rank 0 gathers: each rank's results placed where MPI_Gatherv puts them by the layout, and
// the ordered pass over them. Ranks are played one after another in this process, so the test
// needs no launcher (gather_transport.cpp sends real results between real ranks); the bits must be
// the strict loop's, with no more terms added one by one than one process needs (a result in the
// wrong place would fail its check, or pass it and change the bits).
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cluster/gather.h"
#include "cluster/share.h"
#include "sum/base/strict_sum.h"
#include "sum/exact_sum.h"
#include "sum/terms/ordered_pass.h"
#include "sum/terms/plan.h"
#include "sum/terms/team_sum.h"
#include "tests/bits.h"

namespace pibench {
namespace {

using testing::hex_bits;

struct gather_case {
  std::int64_t intervals;
  int ranks;
};

void PrintTo(const gather_case& c, std::ostream* out) {
  *out << c.intervals << " intervals on " << c.ranks << " ranks";
}

class GatheredSum : public ::testing::TestWithParam<gather_case> {};

TEST_P(GatheredSum, IsTheStrictSumWithOneProcessWork) {
  const auto [n, ranks] = GetParam();
  // Each rank played here sums its share on a team of two, as a rank of a node shared with others
  // would: a full team per rank, started a thousand times over, only crowds the machine's other
  // tests, and no team changes a piece's bits.
  omp_set_num_threads(2);
  const double width = interval_width(n);
  const std::vector<plan_item> plan = make_plan(n, estimate_crossings(n, width));
  const std::vector<std::size_t> bounds = share_bounds(plan, ranks);
  const gather_layout layout = layout_of(bounds);
  ASSERT_EQ(layout.counts.size(), static_cast<std::size_t>(ranks));

  // Filled with what no piece sum is, so that a slot no rank wrote is seen.
  std::vector<piece_result> gathered(plan.size(), piece_result{-1.0, true});
  for (int r = 0; r < ranks; ++r) {
    const auto first = bounds[static_cast<std::size_t>(r)];
    const auto last = bounds[static_cast<std::size_t>(r) + 1];
    const std::span<const plan_item> share = std::span(plan).subspan(first, last - first);
    std::vector<piece_result> results(share.size());
    sum_pieces(share, results, width);
    ASSERT_EQ(static_cast<int>(results.size()), layout.counts[static_cast<std::size_t>(r)]);
    const int at = layout.displacements[static_cast<std::size_t>(r)];
    ASSERT_LE(static_cast<std::size_t>(at) + results.size(), gathered.size());
    std::copy(results.begin(), results.end(), gathered.begin() + at);
  }
  for (std::size_t k = 0; k < plan.size(); ++k) {
    if (plan[k].is_piece()) {
      EXPECT_NE(gathered[k].sum, -1.0) << "no rank wrote slot " << k;
    }
  }

  const ordered_sum sum = ordered_pass(plan, gathered, width);
  EXPECT_EQ(hex_bits(sum.sum), hex_bits(strict_sum(0.0, 0, n, width)));
  EXPECT_EQ(sum.added_singly, exact_sum(sum_method::terms, n, width).result.added_singly);
}

INSTANTIATE_TEST_SUITE_P(Layouts, GatheredSum,
                         ::testing::Values(gather_case{1, 4}, gather_case{2, 3},
                                           gather_case{1000, 3}, gather_case{1'000'003, 2},
                                           gather_case{1'000'003, 3}, gather_case{3'000'017, 4},
                                           gather_case{10'000'019, 7},
                                           gather_case{10'000'019, 1000}),
                         [](const auto& c) {
                           return std::to_string(c.param.intervals) + "_intervals_on_" +
                                  std::to_string(c.param.ranks) + "_ranks";
                         });

TEST(GatherLayout, RefusesMoreItemsThanIntCountsAddress) {
  const std::size_t most = INT_MAX;
  const std::vector<std::size_t> fits = {0, most / 2, most};
  const gather_layout layout = layout_of(fits);
  EXPECT_EQ(layout.displacements, (std::vector<int>{0, INT_MAX / 2}));
  EXPECT_EQ(layout.counts, (std::vector<int>{INT_MAX / 2, INT_MAX - INT_MAX / 2}));
  const std::vector<std::size_t> too_many = {0, most / 2, most + 1};
  EXPECT_THROW(layout_of(too_many), std::length_error);
}

}  // namespace
}  // namespace pibench
