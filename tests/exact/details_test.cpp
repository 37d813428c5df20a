// pi_exact's --details: the phases' lines after every other line, only where the run was timed,
// and the counts of the clock turned into seconds.
#include <gtest/gtest.h>

#include <string>

#include "exact/details.h"

namespace pibench {
namespace {

const report_details untimed{1'000'000'000,        12,     "avx2",        0x1.7681CC9B2E10Ap+31,
                             0x1.921FB54442EA8p+1, 299008, "terms",       1'000'155'648,
                             155'648};

const std::string untimed_lines =
    "intervals: 1000000000\n"
    "threads: 12\n"
    "path: avx2\n"
    "sum: 0x41E7681CC9B2E10A\n"
    "pi: 0x400921FB54442EA8\n"
    "error: 1.776e-13\n"
    "one by one: 299008\n"
    "method: terms\n"
    "terms evaluated: 1000155648\n"
    "terms summed again: 155648\n";

TEST(DetailsLines, WithoutPhasesEndAtTheTermsSummedAgain) {
  EXPECT_EQ(details_lines(untimed), untimed_lines);
}

TEST(DetailsLines, NameTheBoundaryPathAfterThePieceSums) {
  report_details both_paths = untimed;
  both_paths.boundary_path = "avx512";
  const std::string lines = details_lines(both_paths);
  const std::string::size_type at = untimed_lines.find("sum: ");
  EXPECT_EQ(lines,
            untimed_lines.substr(0, at) + "boundary path: avx512\n" + untimed_lines.substr(at));
}

TEST(DetailsLines, PhasesFollowInMicroseconds) {
  struct timed_case {
    phase_seconds phases;
    const char* lines;
  };
  // Six decimals round to the nearest microsecond: 0.0000004 prints as 0.000000 and 12.5000006 as
  // 12.500001.
  for (const timed_case& c : {timed_case{{0.0012, 0.0421, 0.00068, 0.04501},
                                         "time plan: 0.001200 s\n"
                                         "time team: 0.042100 s\n"
                                         "time ordered pass: 0.000680 s\n"
                                         "time total: 0.045010 s\n"},
                              timed_case{{0.0, 12.5, 0.0000004, 12.5000006},
                                         "time plan: 0.000000 s\n"
                                         "time team: 12.500000 s\n"
                                         "time ordered pass: 0.000000 s\n"
                                         "time total: 12.500001 s\n"}}) {
    report_details timed = untimed;
    timed.phases = c.phases;
    EXPECT_EQ(details_lines(timed), untimed_lines + c.lines);
  }
}

TEST(SecondsOf, EachPhaseAtTheCounterRate) {
  const phase_seconds s = seconds_of({1'200'000, 42'100'000, 680'000, 45'010'000}, 1'000'000'000);
  EXPECT_EQ(s.plan, 0.0012);
  EXPECT_EQ(s.team, 0.0421);
  EXPECT_EQ(s.ordered_pass, 0.00068);
  EXPECT_EQ(s.whole, 0.04501);
  // Windows counters tick at 10 MHz.
  const phase_seconds w = seconds_of({12, 421, 7, 500}, 10'000'000);
  EXPECT_EQ(w.plan, 12 / 1e7);
  EXPECT_EQ(w.team, 421 / 1e7);
  EXPECT_EQ(w.ordered_pass, 7 / 1e7);
  EXPECT_EQ(w.whole, 500 / 1e7);
}

}  // namespace
}  // namespace pibench
