// The choice of path under the stand-in processor identity, linked in place of the CPUID reader.
// Its default is a processor with features up to SSSE3 whose OS has not enabled XSAVE (OSXSAVE
// clear), answering zeros above its highest leaf: XGETBV would fault there, so it must not be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "isa/features.h"
#include "kernel/block_sum.h"
#include "kernel/integration.h"
#include "sum/exact_sum.h"
#include "tests/bits.h"
#include "tests/guarded/standin_cpuid.h"

namespace pibench {
namespace {

struct identity {
  cpuid_registers leaf0, leaf1, leaf7;
  std::uint64_t xcr0;
};

// AVX-512 with an OS that saves all of its state, highest leaf 0xD.
constexpr identity avx512_os_saves_all = {{0xD, 0x756E'6547, 0x6C65'746E, 0x4965'6E69},
                                          {0x0005'0654, 0, 0x1800'0201, 0x0789'8001},
                                          {0, 0x0001'0020, 0, 0},
                                          0xE7};

void become(const identity& id) {
  standin::leaf_0 = id.leaf0;
  standin::leaf_1 = id.leaf1;
  standin::leaf_7 = id.leaf7;
  standin::xcr0 = id.xcr0;
  standin::cpuid_reads = 0;
  standin::xcr0_reads = 0;
}

// The only test here that makes the process's one choice.
TEST(StandInIdentity, ChoosesTheBaselinePathWithoutExecutingXgetbv) {
  become({standin::intel_leaf_0, standin::intel_leaf_1, {}, 0});
  EXPECT_STREQ(block_sum_path(), "sse2");
  EXPECT_EQ(standin::xcr0_reads, 0) << "XGETBV executed without OSXSAVE";
  EXPECT_EQ(standin::cpuid_reads, 2) << "leaves above the highest one were read";
  // The baseline path still gives the definition's bits; block_sum does not choose again.
  EXPECT_EQ(testing::hex_bits(block_sum(0.0, 0, 3, step)),
            testing::hex_bits(0.0 + midpoint_term(0) + midpoint_term(1) + midpoint_term(2)));
  EXPECT_EQ(standin::cpuid_reads, 2);
}

// The exact sum's paths are chosen by the one call the programs make before their start tick: the
// sum after it, by either method, reads nothing of the processor's identity.
TEST(StandInIdentity, ExactSumPathsAreChosenBeforeTheSum) {
  become({standin::intel_leaf_0, standin::intel_leaf_1, {}, 0});
  const exact_paths paths = exact_sum_paths();
  EXPECT_STREQ(paths.piece, "sse2");
  EXPECT_STREQ(paths.boundary, "sse2");
  const int reads = standin::cpuid_reads;
  // By runs at 10^10 most of the sum is runs; by terms a short sum is enough.
  for (const auto& [method, n] : {std::pair{sum_method::terms, std::int64_t{1'000'000}},
                                  std::pair{sum_method::runs, std::int64_t{10'000'000'000}}}) {
    EXPECT_GT(exact_sum(method, n, interval_width(n)).result.sum, 0.0);
    EXPECT_EQ(standin::cpuid_reads, reads)
        << "a path chosen inside the sum by " << (method == sum_method::runs ? "runs" : "terms");
  }
}

TEST(ReadIsaRegisters, ReadsLeafSevenAndXcr0WhereTheyExist) {
  become(avx512_os_saves_all);
  const isa_registers registers = read_isa_registers();
  EXPECT_EQ(standin::cpuid_reads, 3);  // leaves 0, 1 and 7
  EXPECT_EQ(standin::xcr0_reads, 1);
  // The stand-in answers leaf 7 only for sub-leaf 0.
  EXPECT_EQ(registers.leaf7.ebx, avx512_os_saves_all.leaf7.ebx);
  EXPECT_EQ(registers.xcr0, avx512_os_saves_all.xcr0);
  EXPECT_EQ(isa_from_registers(registers), isa_avx2 | isa_avx512);
}

}  // namespace
}  // namespace pibench
