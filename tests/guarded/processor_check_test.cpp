// The processor check as the programs run it, with the stand-in identity in place of CPUID.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "guarded/cpu_features.h"
#include "guarded/fp_registers.h"
#include "guarded/processor_check.h"
#include "tests/guarded/standin_cpuid.h"

namespace pibench {
namespace {

class ProcessorCheckRun : public ::testing::Test {
 protected:
  void SetUp() override { reset(standin::intel_leaf_0, standin::intel_leaf_1); }
  void TearDown() override { reset(standin::intel_leaf_0, standin::intel_leaf_1); }

  static void reset(const cpuid_registers& leaf0, const cpuid_registers& leaf1) {
    standin::leaf_0 = leaf0;
    standin::leaf_1 = leaf1;
    standin::cpuid_reads = 0;
    processor_features = 0;
  }
};

TEST_F(ProcessorCheckRun, QualifyingProcessorPassesSilentlyAndTouchesNothing) {
  // Non-default floating-point state, so that any write would show.
  const std::uint32_t mxcsr_before = read_mxcsr();
  const std::uint16_t x87_before = read_x87_control_word();
  const std::uint32_t mxcsr_odd = 0x9FC0 | 0x3F;  // flush to zero, denormals are zero, all flags
  const std::uint16_t x87_odd = 0x0E7F;           // round toward zero, 53-bit precision

  ::testing::internal::CaptureStdout();
  write_mxcsr(mxcsr_odd);
  write_x87_control_word(x87_odd);
  check_processor(guarded_required_features);
  const std::uint32_t mxcsr_after = read_mxcsr();
  const std::uint16_t x87_after = read_x87_control_word();
  write_x87_control_word(x87_before);
  write_mxcsr(mxcsr_before);
  const std::string out = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(out, "");
  EXPECT_EQ(mxcsr_after, mxcsr_odd);
  EXPECT_EQ(x87_after, x87_odd);
  EXPECT_EQ(processor_features, 0x1FFu);
}

TEST_F(ProcessorCheckRun, FeatureSetIsDeterminedOncePerProcess) {
  EXPECT_EQ(determine_processor_features(), 0x1FFu);
  EXPECT_EQ(standin::cpuid_reads, 2);  // leaves 0 and 1
  check_processor(guarded_required_features);
  check_processor(guarded_required_features);
  EXPECT_EQ(standin::cpuid_reads, 2);

  // A set already determined is kept, whatever the processor would say now.
  reset({0, 0, 0, 0}, {});
  processor_features = 0x1FF;
  check_processor(guarded_required_features);
  EXPECT_EQ(standin::cpuid_reads, 0);
}

TEST_F(ProcessorCheckRun, LeafOneIsNotReadWhereItDoesNotCountOrExist) {
  const cpuid_registers amd = {0x10, 0x68747541, 0x444D4163, 0x69746E65};
  const cpuid_registers intel_without_leaf_1 = {0, 0x756E6547, 0x6C65746E, 0x49656E69};
  for (const auto& leaf0 : {amd, intel_without_leaf_1}) {
    reset(leaf0, standin::intel_leaf_1);
    EXPECT_EQ(determine_processor_features(), feature_generic_ia32);
    EXPECT_EQ(standin::cpuid_reads, 1);
  }
}

// Read as text, as it was written: on Windows the runtime's text mode writes each line end as CRLF.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RefusalCase {
  const char* what;
  cpuid_registers leaf0, leaf1;
  const char* list;
};

TEST_F(ProcessorCheckRun, RefusalIsThreeLinesOnStdoutAndStatusOne) {
  const RefusalCase cases[] = {
      {"another vendor",
       {0x10, 0x68747541, 0x444D4163, 0x69746E65},
       standin::intel_leaf_1,
       "X87, CMOV, MMX, FXSAVE, SSE, SSE2, SSE3 and SSSE3"},
      {"no SSSE3", standin::intel_leaf_0, {0x000306C3, 0, 0x00000001, 0x07808001}, "SSSE3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // stdout is a file here, so it is fully buffered: the text is only there if exit flushes it.
    const std::string path = ::testing::TempDir() + "refusal.txt";
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
          if (std::freopen(path.c_str(), "w", stdout) == nullptr) std::abort();
          reset(c.leaf0, c.leaf1);
          check_processor(guarded_required_features);
          std::fputs("check returned\n", stdout);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_file(path),
              std::string("\nPlease verify that both the operating system and the processor "
                          "support Intel(R) ") +
                  c.list + " instructions.\n\n");
  }
}

}  // namespace
}  // namespace pibench
