// The choice of path under a processor identity of our own, linked in place of the CPUID reader:
// a processor with features up to SSSE3 whose OS has not enabled XSAVE (OSXSAVE clear), answering
// zeros above its highest leaf. XGETBV would fault there, so reading XCR0 fails the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "kernel/block_sum.h"
#include "kernel/integration.h"
#include "kernel/isa_features.h"
#include "platform/cpuid.h"
#include "tests/bits.h"

namespace pibench {
namespace {

struct identity {
  cpuid_registers leaf0, leaf1, leaf7;
  std::uint64_t xcr0;
};

// Features up to SSSE3, OSXSAVE clear, highest leaf 1.
constexpr identity ssse3_no_osxsave = {
    {1, 0x756E'6547, 0x6C65'746E, 0x4965'6E69}, {0x0006'06F1, 0, 0x0000'0201, 0x0789'8001}, {}, 0};
// AVX-512 with an OS that saves all of its state, highest leaf 0xD.
constexpr identity avx512_os_saves_all = {{0xD, 0x756E'6547, 0x6C65'746E, 0x4965'6E69},
                                          {0x0005'0654, 0, 0x1800'0201, 0x0789'8001},
                                          {0, 0x0001'0020, 0, 0},
                                          0xE7};

const identity* current = &ssse3_no_osxsave;
int xgetbv_count = 0;
std::string reads;

}  // namespace

cpuid_registers read_cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  char read[24];
  std::snprintf(read, sizeof read, " %u.%u", static_cast<unsigned>(leaf),
                static_cast<unsigned>(subleaf));
  reads += read;
  if (leaf > current->leaf0.eax) return {};
  switch (leaf) {
    case 0:
      return current->leaf0;
    case 1:
      return current->leaf1;
    case 7:
      return subleaf == 0 ? current->leaf7 : cpuid_registers{};
    default:
      return {};
  }
}

std::uint64_t read_xcr0() {
  ++xgetbv_count;
  if ((current->leaf1.ecx & (1u << 27)) == 0) ADD_FAILURE() << "XGETBV executed without OSXSAVE";
  return current->xcr0;
}

namespace {

// The only test here that makes the process's one choice.
TEST(StandInIdentity, ChoosesTheBaselinePathWithoutExecutingXgetbv) {
  current = &ssse3_no_osxsave;
  reads.clear();
  xgetbv_count = 0;
  EXPECT_STREQ(select_block_sum(), "sse2");
  EXPECT_EQ(xgetbv_count, 0);
  EXPECT_EQ(reads, " 0.0 1.0") << "leaves above the highest one were read";
  // The baseline path still gives the definition's bits; block_sum does not choose again.
  EXPECT_EQ(testing::hex_bits(block_sum(0.0, 0, 3, step)),
            testing::hex_bits(0.0 + midpoint_term(0) + midpoint_term(1) + midpoint_term(2)));
  EXPECT_EQ(reads, " 0.0 1.0");
}

TEST(ReadIsaRegisters, ReadsLeafSevenAndXcr0WhereTheyExist) {
  current = &avx512_os_saves_all;
  reads.clear();
  xgetbv_count = 0;
  const isa_registers registers = read_isa_registers();
  EXPECT_EQ(reads, " 0.0 1.0 7.0");
  EXPECT_EQ(xgetbv_count, 1);
  EXPECT_EQ(registers.leaf7.ebx, avx512_os_saves_all.leaf7.ebx);
  EXPECT_EQ(registers.xcr0, avx512_os_saves_all.xcr0);
  EXPECT_EQ(isa_from_registers(registers), isa_avx2);
}

}  // namespace
}  // namespace pibench
