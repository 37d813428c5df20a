// What this machine supports of the block-sum paths' extensions, as sources other than the
// project's own detection see it: the compiler's runtime (__builtin_cpu_supports, its own CPUID and
// XGETBV reading) everywhere, and the operating system where it says: the kernel's /proc/cpuinfo
// flags on Linux, which list AVX, AVX2 and AVX512F only where the kernel saves their registers, and
// IsProcessorFeaturePresent on Windows (Windows 10 and later know AVX2 and AVX512F).
//
// A path test that trusted the project's detection alone would skip a path whenever that detection
// broke, and the suite would stay green while the programs quietly ran the slower path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "isa/features.h"

namespace pibench::testing {

struct isa_source {
  std::string name;
  isa_set supported;
  // The extensions the source can speak for, every one unless it says: one it cannot see (Wine's
  // IsProcessorFeaturePresent leaves AVX-512 unset on any processor) is neither agreed nor
  // disputed.
  isa_set known = ~isa_set{0};
};

// Every independent source this build and machine have.
std::vector<isa_source> independent_isa_sources();

// The extensions that the flags line of the first processor in a /proc/cpuinfo text lists (AVX and
// AVX2 both, as whole words, for isa_avx2; avx512f as well for isa_avx512), or nothing when the
// text has no flags line.
std::optional<isa_set> isa_from_cpuinfo(std::string_view text);

// The project's own decision on this machine.
isa_set detected_isa();

// Whether `word` stands in `line` whole, between blanks or the line's ends.
bool has_word(std::string_view line, std::string_view word);

// The words after the colon of the first line of a /proc/cpuinfo text whose name is `name`, or
// nothing when the text has no such line.
std::optional<std::string_view> cpuinfo_words(std::string_view text, std::string_view name);

// Empty when the project's detection lets a path that requires `required` run here, or when every
// independent source agrees that it cannot; otherwise names the source that says it can, for the
// test to fail rather than skip. Any kernel's paths: each has a name and the extensions it
// requires.
std::string disputed_absence(const char* name, isa_set required);

template <class Path>
std::string disputed_absence(const Path& path) {
  return disputed_absence(path.name, path.required);
}

}  // namespace pibench::testing
