// The 64-bit ARM choice of path from the system's capability word, on the words of machines we do
// not have, and the block sum's path from the supported set.
#include <gtest/gtest.h>

#include <cstdint>

#include "isa/features.h"
#include "kernel/block_paths.h"

namespace pibench {
namespace {

// AT_HWCAP bits, spelled out here rather than taken from the code under test.
constexpr std::uint64_t fp = 1u << 0, asimd = 1u << 1, aes = 1u << 3, sve = 1u << 22;

TEST(IsaFromHwcap, AdvancedSimdOnlyWithTheFloatingPointUnit) {
  const struct {
    const char* what;
    std::uint64_t hwcap;
    isa_set expected;
  } cases[] = {
      {"nothing reported", 0, 0},
      {"fp and asimd", fp | asimd, isa_asimd},
      {"a Neoverse core's word", 0x0000'0000'07FF'FFFF | sve, isa_asimd},
      {"fp alone", fp | aes, 0},
      {"asimd without fp", asimd | aes, 0},
      {"every bit but fp", ~fp, 0},
      {"every bit but asimd", ~asimd, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isa_from_registers({c.hwcap}), c.expected) << c.what;
  }
}

TEST(ChooseBlockPath, NeonWhereAdvancedSimdIsReportedElseScalar) {
  EXPECT_STREQ(first_supported_path(block_paths, isa_asimd).name, "neon");
  EXPECT_STREQ(first_supported_path(block_paths, 0).name, "scalar");
}

}  // namespace
}  // namespace pibench
