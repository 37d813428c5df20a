// The project's choice of instruction sets on 64-bit ARM against sources that do not share its
// code: a detection that reads the wrong word or bit disagrees with them, and fails here.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "isa/features.h"
#include "tests/isa/sources.h"

namespace pibench::testing {
namespace {

TEST(IsaDetection, AgreesWithEveryIndependentSource) {
  const isa_set detected = detected_isa();
  const auto sources = independent_isa_sources();
  ASSERT_FALSE(sources.empty()) << "no /proc/self/auxv to read AT_HWCAP from";
  for (const isa_source& source : sources) {
    EXPECT_EQ(source.supported, detected)
        << source.name << " says Advanced SIMD " << (source.supported & isa_asimd ? "is" : "is not")
        << " usable here; the project's detection says it "
        << (detected & isa_asimd ? "is" : "is not");
  }
}

struct CpuinfoCase {
  const char* what;
  const char* text;
  std::optional<isa_set> expected;
};

// Trimmed /proc/cpuinfo texts of 64-bit ARM machines, and an x86 one, which has no Features line.
TEST(IsaFromCpuinfo, ReadsFpAndAsimdAsWholeWordsOfTheFirstFeaturesLine) {
  const CpuinfoCase cases[] = {
      {"a Cortex-A72",
       "processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd evtstrm crc32 cpuid\n", isa_asimd},
      {"asimd last on the line", "Features\t: fp evtstrm asimd", isa_asimd},
      {"fp alone", "Features\t: fp evtstrm crc32\n", isa_set{0}},
      {"asimd without fp", "Features\t: asimd evtstrm\n", isa_set{0}},
      {"only longer words", "Features\t: fphp asimdhp asimdrdm fpx\n", isa_set{0}},
      {"the first processor's line counts",
       "processor\t: 0\nFeatures\t: fp\n\nprocessor\t: 1\nFeatures\t: fp asimd\n", isa_set{0}},
      {"an x86 machine's flags", "processor\t: 0\nflags\t\t: fpu sse2 avx avx2\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isa_from_cpuinfo(c.text), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace pibench::testing
