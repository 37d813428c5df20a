// The team's size from OpenMP's settings, the processors and the work: a table of the settings a
// user may give (the runtimes' defaults, huge and wrapped counts, a thread limit) and of work
// smaller than the team.
#include "sum/base/team_size.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace pibench {
namespace {

TEST(TeamSize, TheSettingsTeamWithinItsLimitTheMachineAndTheWork) {
  struct team_case {
    team_settings settings;
    std::int64_t work;
    int team;
  };
  const std::int64_t plenty = 1'000'000;
  const team_case cases[] = {
      // The runtime's default: one thread per processor.
      {{15, INT_MAX, 15}, plenty, 15},
      {{3, INT_MAX, 15}, plenty, 3},
      // OMP_NUM_THREADS=100000, and 99999999999 as one runtime wraps it into an int.
      {{100000, INT_MAX, 15}, plenty, 4 * 15},
      {{1215752191, INT_MAX, 15}, plenty, 4 * 15},
      {{INT_MAX, INT_MAX, INT_MAX}, INT64_MAX, INT_MAX},
      // A few threads a processor are allowed, on purpose.
      {{8, INT_MAX, 2}, plenty, 8},
      {{9, INT_MAX, 2}, plenty, 8},
      {{8, INT_MAX, 1}, plenty, 4},
      // OMP_THREAD_LIMIT, below and above the team.
      {{15, 2, 15}, plenty, 2},
      {{15, 1, 15}, plenty, 1},
      {{3, 8, 15}, plenty, 3},
      // Work for fewer threads than the team, or for none.
      {{15, INT_MAX, 15}, 7, 7},
      {{15, INT_MAX, 15}, 1, 1},
      {{15, INT_MAX, 15}, 0, 1},
      {{15, INT_MAX, 15}, -3, 1},
      // Values no runtime should give, still a team of at least the caller.
      {{0, INT_MAX, 15}, plenty, 1},
      {{-5, INT_MAX, 15}, plenty, 1},
      {{4, 0, 15}, plenty, 1},
      {{4, INT_MAX, 0}, plenty, 4},
      {{6, INT_MAX, -1}, plenty, 4},
  };
  for (const team_case& c : cases) {
    EXPECT_EQ(team_size(c.settings, c.work), c.team)
        << "threads " << c.settings.threads << ", limit " << c.settings.thread_limit << ", "
        << c.settings.processors << " processors, work for " << c.work;
  }
}

// OpenMP's variables as the program reads them: what a runtime takes, what it refuses (the
// default stays), and counts past an int, which one runtime wraps and another aborts on.
TEST(TeamSettings, TheVariablesAsARuntimeReadsThem) {
  struct settings_case {
    const char* num_threads;
    const char* thread_limit;
    int processors;
    team_settings settings;
  };
  const settings_case cases[] = {
      {nullptr, nullptr, 15, {15, INT_MAX, 15}},
      {"3", nullptr, 15, {3, INT_MAX, 15}},
      {" 7 ", "2", 15, {7, 2, 15}},
      {"4,2,1", nullptr, 15, {4, INT_MAX, 15}},
      {"100000", nullptr, 15, {100000, INT_MAX, 15}},
      {"99999999999", nullptr, 15, {INT_MAX, INT_MAX, 15}},
      {"8", "99999999999999999999", 15, {8, INT_MAX, 15}},
      // Not a count of one or more: the default, one thread per processor, and no limit.
      {"", "", 15, {15, INT_MAX, 15}},
      {"0", "0", 15, {15, INT_MAX, 15}},
      {"-4", "-1", 15, {15, INT_MAX, 15}},
      {"abc", "2x", 15, {15, INT_MAX, 15}},
      {"4 4", nullptr, 15, {15, INT_MAX, 15}},
      {"\xef\xbc\x95", nullptr, 15, {15, INT_MAX, 15}},
      {",3", nullptr, 6, {6, INT_MAX, 6}},
      // No processors counted: still one.
      {nullptr, nullptr, 0, {1, INT_MAX, 1}},
  };
  for (const settings_case& c : cases) {
    const team_settings got = settings_of(c.num_threads, c.thread_limit, c.processors);
    const std::string shown = std::string("OMP_NUM_THREADS ") +
                              (c.num_threads ? c.num_threads : "unset") + ", OMP_THREAD_LIMIT " +
                              (c.thread_limit ? c.thread_limit : "unset");
    EXPECT_EQ(got.threads, c.settings.threads) << shown;
    EXPECT_EQ(got.thread_limit, c.settings.thread_limit) << shown;
    EXPECT_EQ(got.processors, c.settings.processors) << shown;
  }
}

}  // namespace
}  // namespace pibench
