// The verdict rank 0 broadcasts: every other rank must decide exactly as rank 0 did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cluster/verdict.h"
#include "exact/options.h"

namespace pibench {
namespace {

// Each command line is parsed once as rank 0 would, then passed through encode_verdict and
// decode_verdict in one process, so no MPI is needed. The decoded copy must agree with the
// original in its outcome and in three options. The text of a parse is not compared.
TEST(Verdict, CarriesEveryOutcomeAndOptionToTheOtherRanks) {
  const std::vector<std::vector<std::string>> command_lines = {
      {},
      {"--details"},
      {"--intervals", "4503599627370496", "--details"},
      {"--intervals", "1"},
      {"--help"},
      {"--intervals", "0"},
      {"--details", "--bogus"},
      {"--method", "runs", "--intervals", "1000"},
      {"--method", "terms", "--details"},
      {"--method", "sideways"},
  };
  for (const auto& args : command_lines) {
    const parsed_options root = parse_options("pi_cluster", args);
    // The count 4503599627370496 is 2^52, so an encoding that kept only 32 bits of it would fail
    // here.
    const parsed_options other = decode_verdict(encode_verdict(root));
    const std::string shown = ::testing::PrintToString(args);
    EXPECT_EQ(other.what, root.what) << shown;
    EXPECT_EQ(other.options.intervals, root.options.intervals) << shown;
    EXPECT_EQ(other.options.details, root.options.details) << shown;
    EXPECT_EQ(other.options.method, root.options.method) << shown;
  }
}

}  // namespace
}  // namespace pibench
