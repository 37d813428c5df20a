// The processor check's decisions from register fixtures: the feature set, and the list of
// missing features that the refusal message would name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "guarded/cpu_features.h"
#include "guarded/feature_list.h"

namespace pibench {
namespace {

// Vendor words as CPUID leaf 0 returns them in ebx, ecx, edx (the struct's order).
constexpr std::uint32_t genu = 0x756E6547, inei = 0x49656E69, ntel = 0x6C65746E;
constexpr std::uint32_t auth = 0x68747541, enti = 0x69746E65, camd = 0x444D4163;

constexpr cpuid_registers intel_leaf_0 = {0x16, genu, ntel, inei};
// A recent Intel processor's leaf 1: everything required, and much more.
constexpr std::uint32_t intel_ecx = 0x7FFAFBBF, intel_edx = 0xBFEBFBFF;

constexpr cpuid_registers intel_leaf_1(std::uint32_t ecx, std::uint32_t edx) {
  return {0x000906EA, 0x00100800, ecx, edx};
}

constexpr std::uint32_t bit(int n) { return std::uint32_t{1} << n; }

const std::string all_eight = "X87, CMOV, MMX, FXSAVE, SSE, SSE2, SSE3 and SSSE3";

struct ProcessorCase {
  const char* what;
  cpuid_registers leaf0, leaf1;
  std::uint64_t features;
  std::string missing;  // the list text; empty when the processor qualifies
};

const ProcessorCase cases[] = {
    {"qualifying Intel", intel_leaf_0, intel_leaf_1(intel_ecx, intel_edx), 0x1FF, ""},
    {"only the required bits", intel_leaf_0, intel_leaf_1(0x201, 0x07808001), 0x1FF, ""},
    {"AMD with every feature",
     {0x10, auth, camd, enti},
     {0x00A20F12, 0, 0x7ED8320B, 0x178BFBFF},
     0x001,
     all_eight},
    {"Intel's words in the wrong registers",
     {0x16, genu, inei, ntel},
     intel_leaf_1(intel_ecx, intel_edx),
     0x001,
     all_eight},
    {"vendor differs in ebx alone",
     {0x16, genu ^ 0x20, ntel, inei},
     intel_leaf_1(intel_ecx, intel_edx),
     0x001,
     all_eight},
    {"highest leaf 0", {0, genu, ntel, inei}, intel_leaf_1(intel_ecx, intel_edx), 0x001, all_eight},
    {"no SSSE3", intel_leaf_0, intel_leaf_1(intel_ecx & ~bit(9), intel_edx), 0x0FF, "SSSE3"},
    {"no SSE3, no SSSE3", intel_leaf_0, intel_leaf_1(intel_ecx & ~bit(0) & ~bit(9), intel_edx),
     0x07F, "SSE3 and SSSE3"},
    {"no X87, no CMOV", intel_leaf_0, intel_leaf_1(intel_ecx, intel_edx & ~bit(0) & ~bit(15)),
     0x1F9, "X87 and CMOV"},
    {"no MMX, SSE or SSE3", intel_leaf_0,
     intel_leaf_1(intel_ecx & ~bit(0), intel_edx & ~bit(23) & ~bit(25)), 0x157,
     "MMX, SSE and SSE3"},
    // Without FXSAVE no SSE level counts, though every SSE bit is set.
    {"no FXSAVE", intel_leaf_0, intel_leaf_1(intel_ecx, intel_edx & ~bit(24)), 0x00F,
     "FXSAVE, SSE, SSE2, SSE3 and SSSE3"},
};

TEST(ProcessorCheck, FeatureSetAndMissingListFromRegisters) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t features = features_from_cpuid(c.leaf0, c.leaf1);
    EXPECT_EQ(features, c.features);
    char list[feature_list_capacity];
    missing_feature_list(guarded_required_features & ~features, list, sizeof list);
    EXPECT_EQ(list, c.missing);
  }
}

TEST(ProcessorCheck, RequiredSetIsEverythingUpToSsse3WithoutTheBaseline) {
  EXPECT_EQ(guarded_required_features, feature_x87 | feature_cmov | feature_mmx | feature_fxsave |
                                           feature_sse | feature_sse2 | feature_sse3 |
                                           feature_ssse3);
  EXPECT_EQ(guarded_required_features & feature_generic_ia32, 0u);
}

TEST(MissingFeatureList, SkipsTheBaselineAndUnnamedBits) {
  char list[feature_list_capacity];
  missing_feature_list(feature_generic_ia32 | feature_sse2 | (std::uint64_t{1} << 40), list,
                       sizeof list);
  EXPECT_STREQ(list, "SSE2");
  missing_feature_list(0, list, sizeof list);
  EXPECT_STREQ(list, "");
}

}  // namespace
}  // namespace pibench
