// Each block-sum path over the whole billion terms, against the recorded bits: about a second each.
#include <gtest/gtest.h>

#include "isa/features.h"
#include "kernel/block_paths.h"
#include "kernel/integration.h"
#include "tests/bits.h"
#include "tests/isa/supported_path_test.h"
#include "tests/recorded_sums.h"

namespace pibench {
namespace {

using testing::hex;
using testing::hex_bits;

class FullRange : public testing::SupportedPathTest<isa_path<block_sum_entry>> {};

TEST_P(FullRange, GivesTheRecordedSum) {
  const isa_path<block_sum_entry>& path = GetParam();
  EXPECT_EQ(hex_bits(path.entry(0.0, 0, interval_count, step)), hex(testing::recorded_sum));
}

INSTANTIATE_TEST_SUITE_P(Isa, FullRange, ::testing::ValuesIn(block_paths), testing::path_name());

}  // namespace
}  // namespace pibench
