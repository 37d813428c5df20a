// The ordered pass taken in steps while the pieces are still being summed: whatever the steps and
// whatever the team, the additions are the whole pass's, in its order, and no result is read
// before it is there. Results not yet written hold a wrong sum that would pass the check, so a
// pass that took one would give other bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "sum/base/crossings.h"
#include "sum/base/strict_sum.h"
#include "sum/terms/ordered_pass.h"
#include "sum/terms/plan.h"
#include "sum/terms/team_sum.h"
#include "tests/bits.h"
#include "tests/seeded_random.h"
#include "tests/sum/strict_loop.h"
#include "tests/team_threads.h"

namespace pibench {
namespace {

using testing::hex_bits;
using testing::plain_strict_loop;

// What a result holds before its piece is summed: no tie and nothing to add, which fits every
// binade, so only a pass that waits for the real one gets the strict sum.
constexpr piece_result not_yet{0.0, false};

void expect_same_pass(const ordered_sum& got, const ordered_sum& want) {
  EXPECT_EQ(hex_bits(got.sum), hex_bits(want.sum));
  EXPECT_EQ(got.added_singly, want.added_singly);
  EXPECT_EQ(got.evaluated, want.evaluated);
}

TEST(OrderedCursor, StepsOfAnySizeMakeTheWholePassesAdditions) {
  auto generator = testing::seeded_generator("ordered steps");
  // Short pieces, so that the plan has many; 10^7 holds ties, which the pass adds term by term.
  for (const std::int64_t n :
       {std::int64_t{10'000'000}, testing::uniform(generator, 1, 3'000'000)}) {
    const double width = interval_width(n);
    const auto plan = make_plan(n, estimate_crossings(n, width), {4096, 1024, 1 << 20});
    std::vector<piece_result> results(plan.size());
    sum_pieces(plan, results, width);
    const ordered_sum whole = ordered_pass(plan, results, width);

    std::vector<piece_result> seen(plan.size(), not_yet);
    ordered_cursor pass(plan, width);
    std::size_t there = 0;  // results [0, there) are in `seen`
    bool over = false;
    while (!over) {
      const auto step = static_cast<std::size_t>(testing::uniform(generator, 0, 40));
      const std::size_t until = std::min(plan.size(), there + step);
      for (; there < until; ++there) seen[there] = results[there];
      over = pass.advance(seen, [&](std::size_t k) {
        EXPECT_TRUE(plan[k].is_piece()) << "asked for one-by-one item " << k << " of n " << n;
        return k < there;
      });
      // Stopped at the first piece not there, past every one-by-one item before it.
      std::size_t first_missing = there;
      while (first_missing < plan.size() && !plan[first_missing].is_piece()) ++first_missing;
      ASSERT_EQ(pass.next(), first_missing) << "n " << n;
      ASSERT_EQ(over, first_missing == plan.size()) << "n " << n;
    }
    SCOPED_TRACE(n);
    expect_same_pass(pass.sum(), whole);
    EXPECT_EQ(hex_bits(pass.sum().sum), hex_bits(plain_strict_loop(n)));
  }
}

TEST(PiecesAndPass, GiveTheStrictSumOnEveryTeamFromResultsNotYetWritten) {
  auto generator = testing::seeded_generator("pieces and pass");
  const std::int64_t random_n = testing::uniform(generator, 1, 20'000'000);
  const int processors = available_processors();
  for (const std::int64_t n : {std::int64_t{1}, std::int64_t{4099}, std::int64_t{1'000'003},
                               std::int64_t{10'000'000}, random_n}) {
    const double width = interval_width(n);
    const auto plan = make_plan(n, estimate_crossings(n, width), {4096, 2048, 1 << 20});
    std::vector<piece_result> results(plan.size());
    sum_pieces(plan, results, width);
    const ordered_sum whole = ordered_pass(plan, results, width);
    const double strict = plain_strict_loop(n);
    for (const int team : {1, 2, 3, 4, processors}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << ", team of " << team);
      testing::set_team_threads(team);
      std::vector<piece_result> unwritten(plan.size(), not_yet);
      pieces_and_pass run(plan, unwritten, width);
      // No more threads than claims: a plan of one item is the caller's alone.
      EXPECT_EQ(run.sum(), std::min(team, static_cast<int>(plan.size())));
      // A caller on its own made every claim, and walked the pass after each.
      if (team == 1) {
        EXPECT_EQ(run.passed(), plan.size());
      }
      expect_same_pass(run.finish(), whole);
      EXPECT_EQ(hex_bits(whole.sum), hex_bits(strict));
    }
  }
}

}  // namespace
}  // namespace pibench
