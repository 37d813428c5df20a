// The project's choice of instruction sets against sources that do not share its code: a detection
// that reads the wrong register or bit disagrees with them on some machine, and fails here there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "isa/features.h"
#include "tests/isa/sources.h"

namespace pibench::testing {
namespace {

TEST(IsaDetection, AgreesWithEveryIndependentSource) {
  const isa_set detected = detected_isa();
  const auto sources = independent_isa_sources();
  ASSERT_FALSE(sources.empty());
  for (const isa_source& source : sources) {
    for (const auto& [name, extension] : {std::pair{"AVX2", isa_avx2}, {"AVX-512", isa_avx512}}) {
      if ((source.known & extension) == 0) continue;
      EXPECT_EQ(source.supported & extension, detected & extension)
          << source.name << " says " << name << (source.supported & extension ? " is" : " is not")
          << " usable here; the project's detection says it "
          << (detected & extension ? "is" : "is not");
    }
  }
}

struct CpuinfoCase {
  const char* what;
  const char* text;
  std::optional<isa_set> expected;
};

// Trimmed /proc/cpuinfo texts: the flags of an AVX2 machine end "... avx2 ... avx512f ...".
TEST(IsaFromCpuinfo, ReadsAvxAndAvx2AsWholeWordsOfTheFirstFlagsLine) {
  const CpuinfoCase cases[] = {
      {"avx2 machine",
       "processor\t: 0\nvendor_id\t: AuthenticAMD\nflags\t\t: fpu sse2 avx f16c avx2 bmi2\n"
       "bugs\t\t: sysret_ss_attrs\n",
       isa_avx2},
      {"avx alone", "processor\t: 0\nflags\t\t: fpu sse2 avx f16c\n", isa_set{0}},
      {"avx2 last on the line", "flags\t\t: avx fpu avx2", isa_avx2},
      {"only longer words that start with avx", "flags\t\t: fpu avx_vnni avx512f avx2x avxx\n",
       isa_set{0}},
      {"avx2 without avx", "flags\t\t: fpu avx2\n", isa_set{0}},
      {"the first processor's line counts",
       "processor\t: 0\nflags\t\t: fpu sse2\n\nprocessor\t: 1\nflags\t\t: fpu avx avx2\n",
       isa_set{0}},
      {"vmx flags is another line", "vmx flags\t: avx avx2\nflags\t\t: fpu\n", isa_set{0}},
      {"avx512 machine", "flags\t\t: fpu avx avx2 avx512f avx512dq avx512bw avx512vl\n",
       isa_avx2 | isa_avx512},
      {"avx512f without avx2", "flags\t\t: fpu avx avx512f\n", isa_set{0}},
      {"other avx512 words, no avx512f", "flags\t\t: avx avx2 avx512dq avx512fx avx512_bf16\n",
       isa_avx2},
      {"no flags line", "processor\t: 0\nmodel name\t: avx avx2\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isa_from_cpuinfo(c.text), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace pibench::testing
