// The sources of tests/isa/sources.h on 64-bit ARM, where no CPUID and no __builtin_cpu_supports
// exist: the auxiliary vector as the kernel writes it to /proc/self/auxv, read as pairs of words
// (not through getauxval, which the project's reader calls), and the Features line of
// /proc/cpuinfo where the system has one for this processor (an emulator may show the host's).
#include <cstdint>
#include <fstream>
#include <sstream>

#include "tests/isa/sources.h"

namespace pibench::testing {
namespace {

// AT_HWCAP's type and its FP and ASIMD bits, from the kernel's documentation rather than the code
// under test.
constexpr std::uint64_t auxv_hwcap = 16;
constexpr std::uint64_t fp_and_asimd = 0x3;

std::optional<isa_set> from_auxv() {
  std::ifstream auxv("/proc/self/auxv", std::ios::binary);
  std::uint64_t pair[2];
  while (auxv.read(reinterpret_cast<char*>(pair), sizeof pair)) {
    if (pair[0] == 0) break;
    if (pair[0] == auxv_hwcap) return (pair[1] & fp_and_asimd) == fp_and_asimd ? isa_asimd : 0;
  }
  return std::nullopt;
}

}  // namespace

std::optional<isa_set> isa_from_cpuinfo(std::string_view text) {
  const std::optional<std::string_view> words = cpuinfo_words(text, "Features");
  if (!words) return std::nullopt;
  return has_word(*words, "fp") && has_word(*words, "asimd") ? isa_asimd : 0;
}

std::vector<isa_source> independent_isa_sources() {
  std::vector<isa_source> sources;
  if (const auto hwcap = from_auxv()) sources.push_back({"/proc/self/auxv", *hwcap});
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::ostringstream text;
  text << cpuinfo.rdbuf();
  if (const auto features = isa_from_cpuinfo(text.str())) {
    sources.push_back({"/proc/cpuinfo", *features});
  }
  return sources;
}

isa_set detected_isa() { return isa_from_registers(read_isa_registers()); }

}  // namespace pibench::testing
