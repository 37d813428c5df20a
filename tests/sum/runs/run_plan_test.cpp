// The runs method's choices: the crossover rule as a table, and a plan that follows the runs,
// not the terms: a few thousand items at 10^12 and 2^52, each binade's levels cut once, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sum/base/strict_sum.h"
#include "sum/runs/internal/run_levels.h"
#include "sum/runs/internal/stretch_choice.h"
#include "sum/runs/run_plan.h"
#include "sum/runs/run_team.h"
#include "sum/terms/plan.h"

namespace pibench {
namespace {

struct choice_case {
  const char* name;
  double run_length;
  stretch_way way;
};

class StretchChoice : public ::testing::TestWithParam<choice_case> {};

TEST_P(StretchChoice, RunsWhereTheyAreLongerThanTheCrossover) {
  EXPECT_EQ(choose_stretch_way(GetParam().run_length), GetParam().way);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StretchChoice,
    ::testing::Values(choice_case{"shorter_than_a_term", 0.01, stretch_way::terms},
                      choice_case{"one_term", 1.0, stretch_way::terms},
                      choice_case{"just_below", std::nextafter(runs_crossover, 0.0),
                                  stretch_way::terms},
                      choice_case{"at_the_crossover", runs_crossover, stretch_way::runs},
                      choice_case{"a_billion_intervals", 111.0, stretch_way::runs},
                      choice_case{"flat_terms", INFINITY, stretch_way::runs},
                      choice_case{"not_a_number", NAN, stretch_way::terms}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(StretchChoice, ExpectedRunLengthFollowsTheSlopeOfTheTerms) {
  // At x = 1 the terms fall by 2 width an index; at x = 0 they do not fall at all.
  EXPECT_DOUBLE_EQ(expected_run_length(0x1p-22, 1.0, 1e-9), 0x1p-22 / 2e-9);
  EXPECT_EQ(expected_run_length(0x1p-22, 0.0, 1e-9), INFINITY);
  // Small x: t' is about -8 x, so the run length is N^2 2^-53 in every binade the sum passes.
  const double n = 1e9;
  const double x = 0x1p20 / (4 * n);
  EXPECT_NEAR(expected_run_length(std::ldexp(1.0, 20 - 52), x, 1 / n), n * n * 0x1p-53, 0.01);
}

struct plan_case {
  const char* name;
  std::int64_t n;
  std::size_t most_items;
};

class RunPlan : public ::testing::TestWithParam<plan_case> {};

TEST_P(RunPlan, CutsEachBinadesLevelsOnceInOrder) {
  const std::int64_t n = GetParam().n;
  const double width = 1.0 / static_cast<double>(n);
  const std::vector<run_item> items = make_run_plan(n, width, estimate_crossings(n, width));
  ASSERT_FALSE(items.empty());
  EXPECT_LE(items.size(), GetParam().most_items);
  // The choice made without the plan is the plan's.
  EXPECT_EQ(has_runs(n, width, estimate_crossings(n, width)),
            std::any_of(items.begin(), items.end(), [](const run_item& i) { return i.by_runs; }));
  std::int64_t weight = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const run_item& item = items[k];
    weight += item.weight;
    if (k > 0) {
      EXPECT_LE(items[k - 1].binade, item.binade) << "item " << k;
    }
    if (item.by_runs) {
      EXPECT_GT(item.top, item.bottom) << "item " << k;
      EXPECT_LE(item.top - item.bottom, run_plan_shape{}.item_levels);
      // Short where a binade's exact end may fall: its first and last items.
      const bool first = k == 0 || items[k - 1].binade != item.binade || !items[k - 1].by_runs;
      const bool last = k + 1 == items.size() || items[k + 1].binade != item.binade;
      if (first || last) {
        EXPECT_LE(item.top - item.bottom, run_plan_shape{}.edge_levels) << "item " << k;
      }
      // Levels of terms in (2, 4] only.
      const double spacing = binade_spacing(item.binade);
      EXPECT_LE(item.top, level_of(4.0, spacing) + 1);
      EXPECT_GE(item.bottom, level_of(2.0, spacing));
      if (k > 0 && items[k - 1].binade == item.binade) {
        EXPECT_EQ(items[k - 1].bottom, item.top) << "item " << k;
      }
    } else {
      EXPECT_LT(item.begin, item.end);
      if (k > 0 && items[k - 1].binade == item.binade) {
        EXPECT_EQ(items[k - 1].end, item.begin);
      }
    }
  }
  // The work the team is woken for: one thread for the largest counts.
  if (n >= 1'000'000'000'000) {
    EXPECT_EQ(team_for(weight, 15), 1) << weight;
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, RunPlan,
                         ::testing::Values(plan_case{"ten_million", 10'000'000, 1000},
                                           plan_case{"hundred_million", 100'000'000, 2000},
                                           plan_case{"two_hundred_million", 200'000'000, 8000},
                                           plan_case{"billion", 1'000'000'000, 12'000},
                                           plan_case{"trillion", 1'000'000'000'000, 100},
                                           plan_case{"most_intervals", max_intervals, 100}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(RunPlan, ShortRunsAreSummedTermByTerm) {
  // 10^7: runs are far shorter than a term everywhere.
  const std::int64_t n = 10'000'000;
  for (const run_item& item : make_run_plan(n, 1.0 / n, estimate_crossings(n, 1.0 / n))) {
    EXPECT_FALSE(item.by_runs) << "binade " << item.binade;
  }
}

TEST(RunTeam, WakesOneThreadPerMeasureOfWork) {
  EXPECT_EQ(team_for(0, 15), 1);
  EXPECT_EQ(team_for(evaluations_per_thread - 1, 15), 1);
  EXPECT_EQ(team_for(evaluations_per_thread, 15), 2);
  EXPECT_EQ(team_for(100 * evaluations_per_thread, 15), 15);
  EXPECT_EQ(team_for(100 * evaluations_per_thread, 1), 1);
}

}  // namespace
}  // namespace pibench
