// Each block-sum path over the whole billion terms, against the recorded bits: about a second each.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kernel/block_paths.h"
#include "kernel/integration.h"
#include "kernel/isa_features.h"
#include "tests/bits.h"
#include "tests/isa_sources.h"
#include "tests/recorded_sums.h"

namespace pibench {

// A path shows as its name in test output.
void PrintTo(const block_path& path, std::ostream* out) { *out << path.name; }

namespace {

using testing::hex;
using testing::hex_bits;

class FullRange : public ::testing::TestWithParam<block_path> {};

TEST_P(FullRange, GivesTheRecordedSum) {
  const block_path& path = GetParam();
  // Skipped only where every independent source agrees that this machine cannot run the path.
  const std::string disputed = testing::disputed_absence(path);
  if (!disputed.empty()) FAIL() << disputed;
  const isa_set supported = isa_from_registers(read_isa_registers());
  if ((path.required & supported) != path.required) {
    GTEST_SKIP() << path.name << " is not supported here";
  }
  EXPECT_EQ(hex_bits(path.entry(0.0, 0, interval_count, step)), hex(testing::recorded_sum));
}

INSTANTIATE_TEST_SUITE_P(Isa, FullRange, ::testing::ValuesIn(block_paths()),
                         [](const auto& path) { return std::string(path.param.name); });

}  // namespace
}  // namespace pibench
