#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "kernel/report.h"

namespace pibench {
namespace {

std::string report_text(double pi, std::uint32_t ms) {
  char line[128];
  std::snprintf(line, sizeof line, report_format, pi, static_cast<unsigned>(ms));
  return line;
}

TEST(ReportLine, ExactText) {
  // Fourteen characters of pi in a field of fifteen: two spaces before the 3.
  EXPECT_EQ(report_text(3.14159265358979, 1234),
            "The value of PI is  3.141592653590 in 1234 msec\n");
  EXPECT_EQ(report_text(3.1415926535897936, 0), "The value of PI is  3.141592653590 in 0 msec\n");
  // The largest elapsed time prints unsigned.
  EXPECT_EQ(report_text(3.0, 4294967295u),
            "The value of PI is  3.000000000000 in 4294967295 msec\n");
}

struct ElapsedCase {
  std::uint32_t start, end, elapsed;
};

TEST(ElapsedMs, DifferenceModulo2To32) {
  const ElapsedCase cases[] = {
      {1000, 2500, 1500},              // plain
      {77, 77, 0},                     // a run within one tick
      {0xFFFFFFF0u, 0x00000010u, 32},  // the counter wraps between the reads
      {0xFFFFFFFFu, 0x00000000u, 1},   // wraps on the very next tick
  };
  for (const auto& c : cases) {
    EXPECT_EQ(elapsed_ms(c.start, c.end), c.elapsed) << c.start << " -> " << c.end;
  }
}

}  // namespace
}  // namespace pibench
