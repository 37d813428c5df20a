#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "isa/features.h"
#include "kernel/block_paths.h"

namespace pibench {
namespace {

// CPUID and XCR0 bits, spelled out here rather than taken from the code under test.
constexpr std::uint32_t sse3 = 1u << 0, ssse3 = 1u << 9, osxsave = 1u << 27, avx = 1u << 28;
constexpr std::uint32_t avx2 = 1u << 5, avx512f = 1u << 16;
constexpr std::uint32_t baseline_edx = 0x0789'8001;  // x87, CMOV, MMX, FXSR, SSE, SSE2 and more
constexpr std::uint64_t x87_xmm_ymm = 0x7, with_zmm = 0xE7;
constexpr std::uint64_t ymm_upper = 1u << 2, opmask = 1u << 5, zmm_upper = 1u << 6,
                        zmm_high = 1u << 7;

constexpr cpuid_registers genuine_intel(std::uint32_t highest_leaf) {
  return {highest_leaf, 0x756E'6547, 0x6C65'746E, 0x4965'6E69};
}

struct IdentityCase {
  const char* name;
  isa_registers registers;
  isa_set expected;
};

void PrintTo(const IdentityCase& c, std::ostream* out) { *out << c.name; }

class IsaFromRegisters : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IsaFromRegisters, TrustsOnlyWhatTheProcessorAndTheOsBothSupport) {
  const IdentityCase& c = GetParam();
  EXPECT_EQ(isa_from_registers(c.registers), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Identities, IsaFromRegisters,
    ::testing::Values(
        // What a processor check's test build puts in place of this machine.
        IdentityCase{"features_up_to_ssse3_osxsave_clear",
                     {genuine_intel(1), {0, 0, sse3 | ssse3, baseline_edx}, {}, 0},
                     0},
        IdentityCase{"avx512_processor_os_saves_zmm",
                     {genuine_intel(0xD),
                      {0, 0, osxsave | avx | sse3 | ssse3, baseline_edx},
                      {0, avx2 | avx512f, 0, 0},
                      with_zmm},
                     isa_avx2 | isa_avx512},
        IdentityCase{"avx512_processor_os_saves_ymm_only",
                     {genuine_intel(0xD),
                      {0, 0, osxsave | avx, baseline_edx},
                      {0, avx2 | avx512f, 0, 0},
                      x87_xmm_ymm},
                     isa_avx2},
        // XGETBV must not even be executed then; a value that got there anyway means nothing.
        IdentityCase{
            "osxsave_clear_makes_xcr0_meaningless",
            {genuine_intel(0xD), {0, 0, avx, baseline_edx}, {0, avx2 | avx512f, 0, 0}, with_zmm},
            0},
        IdentityCase{
            "os_saves_no_ymm",
            {genuine_intel(0xD), {0, 0, osxsave | avx, baseline_edx}, {0, avx2, 0, 0}, 0x3},
            0},
        IdentityCase{
            "avx_masked_off_avx2_still_listed",
            {genuine_intel(0xD), {0, 0, osxsave, baseline_edx}, {0, avx2, 0, 0}, x87_xmm_ymm},
            0},
        // Some processors answer leaves above the highest with the highest leaf's words.
        IdentityCase{"leaf_7_above_the_highest_leaf",
                     {genuine_intel(6),
                      {0, 0, osxsave | avx, baseline_edx},
                      {0, avx2 | avx512f, 0, 0},
                      with_zmm},
                     0},
        IdentityCase{"leaf_1_above_the_highest_leaf",
                     {genuine_intel(0),
                      {0, 0, osxsave | avx, baseline_edx},
                      {0, avx2 | avx512f, 0, 0},
                      with_zmm},
                     0},
        // Each of the three AVX-512 states missing from what the OS saves.
        IdentityCase{"os_saves_no_opmask",
                     {genuine_intel(0xD),
                      {0, 0, osxsave | avx, baseline_edx},
                      {0, avx2 | avx512f, 0, 0},
                      with_zmm & ~opmask},
                     isa_avx2},
        IdentityCase{"os_saves_no_upper_zmm_halves",
                     {genuine_intel(0xD),
                      {0, 0, osxsave | avx, baseline_edx},
                      {0, avx2 | avx512f, 0, 0},
                      with_zmm & ~zmm_upper},
                     isa_avx2},
        IdentityCase{"os_saves_no_zmm16_to_31",
                     {genuine_intel(0xD),
                      {0, 0, osxsave | avx, baseline_edx},
                      {0, avx2 | avx512f, 0, 0},
                      with_zmm & ~zmm_high},
                     isa_avx2},
        IdentityCase{"zmm_state_without_the_ymm_state",
                     {genuine_intel(0xD),
                      {0, 0, osxsave | avx, baseline_edx},
                      {0, avx2 | avx512f, 0, 0},
                      with_zmm & ~ymm_upper},
                     0},
        IdentityCase{
            "avx512f_without_avx2",
            {genuine_intel(0xD), {0, 0, osxsave | avx, baseline_edx}, {0, avx512f, 0, 0}, with_zmm},
            0},
        IdentityCase{"avx512f_osxsave_clear",
                     {genuine_intel(0xD), {0, 0, avx, baseline_edx}, {0, avx2 | avx512f, 0, 0}, 0},
                     0},
        // Other AVX-512 extensions (DQ, BW, VL) without the foundation are no AVX-512 path.
        IdentityCase{"avx512_extensions_without_foundation",
                     {genuine_intel(0xD),
                      {0, 0, osxsave | avx, baseline_edx},
                      {0, avx2 | (1u << 17) | (1u << 30) | (1u << 31), 0, 0},
                      with_zmm},
                     isa_avx2},
        IdentityCase{"avx_without_avx2",
                     {genuine_intel(0xD), {0, 0, osxsave | avx, baseline_edx}, {}, x87_xmm_ymm},
                     0}),
    [](const auto& row) { return std::string(row.param.name); });

struct ChoiceCase {
  isa_set supported;
  const char* expected;
};

TEST(ChooseBlockPath, FirstPathWhoseExtensionsAreAllSupported) {
  const ChoiceCase cases[] = {
      {0, "sse2"},
      {isa_avx2, "avx2"},
      {isa_avx2 | isa_avx512, "avx512"},
      // Never decided so, but the path's file may use AVX2 too, so it asks for both.
      {isa_avx512, "sse2"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(first_supported_path(block_paths, c.supported).name, c.expected)
        << "supported " << c.supported;
  }
}

}  // namespace
}  // namespace pibench
