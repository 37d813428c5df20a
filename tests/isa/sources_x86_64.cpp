#include "tests/isa/sources.h"

#include <fstream>
#include <sstream>

#include "platform/win32.h"

namespace pibench::testing {
namespace {

// AVX-512 counts only on top of AVX2, as the project's decision has it.
isa_set with_avx512(bool avx2, bool avx512f) {
  return avx2 ? isa_avx2 | (avx512f ? isa_avx512 : 0) : 0;
}

isa_set from_compiler_runtime() {
  __builtin_cpu_init();
  return with_avx512(__builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2"),
                     __builtin_cpu_supports("avx512f"));
}

}  // namespace

std::optional<isa_set> isa_from_cpuinfo(std::string_view text) {
  const std::optional<std::string_view> words = cpuinfo_words(text, "flags");
  if (!words) return std::nullopt;
  return with_avx512(has_word(*words, "avx") && has_word(*words, "avx2"),
                     has_word(*words, "avx512f"));
}

std::vector<isa_source> independent_isa_sources() {
  std::vector<isa_source> sources = {{"__builtin_cpu_supports", from_compiler_runtime()}};
#if defined(_WIN32)
  const bool avx2 = IsProcessorFeaturePresent(PF_AVX_INSTRUCTIONS_AVAILABLE) &&
                    IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE);
  const bool avx512f = IsProcessorFeaturePresent(PF_AVX512F_INSTRUCTIONS_AVAILABLE);
  // Wine (8 seen) answers no for AVX512F whatever the processor and the host save; its ntdll is
  // known by the function that names Wine's version.
  const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  sources.push_back({"IsProcessorFeaturePresent", with_avx512(avx2, avx512f),
                     wine ? isa_avx2 : isa_avx2 | isa_avx512});
#else
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::ostringstream text;
  text << cpuinfo.rdbuf();
  if (const auto flags = isa_from_cpuinfo(text.str())) sources.push_back({"/proc/cpuinfo", *flags});
#endif
  return sources;
}

isa_set detected_isa() { return isa_from_registers(read_isa_registers()); }

}  // namespace pibench::testing
