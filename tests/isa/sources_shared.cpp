// What every family's sources of tests/isa/sources.h share: reading the words of a line of
// /proc/cpuinfo, and the one rule by which a path test fails rather than skips.
#include <string>

#include "tests/isa/sources.h"

namespace pibench::testing {
namespace {

bool has_all(isa_set set, isa_set required) { return (set & required) == required; }

}  // namespace

bool has_word(std::string_view line, std::string_view word) {
  std::size_t at = 0;
  while ((at = line.find(word, at)) != std::string_view::npos) {
    const std::size_t end = at + word.size();
    const bool starts = at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t';
    const bool ends = end == line.size() || line[end] == ' ' || line[end] == '\t';
    if (starts && ends) return true;
    at = end;
  }
  return false;
}

std::optional<std::string_view> cpuinfo_words(std::string_view text, std::string_view name) {
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    // "flags\t\t: fpu vme ...", "Features\t: fp asimd ...": the name, white space, a colon, the
    // words.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (line.substr(0, line.find_first_of(" \t:")) != name) continue;
    return line.substr(colon + 1);
  }
  return std::nullopt;
}

std::string disputed_absence(const char* name, isa_set required) {
  if (has_all(detected_isa(), required)) return "";
  for (const isa_source& source : independent_isa_sources()) {
    if (has_all(source.known, required) && has_all(source.supported, required)) {
      return source.name + " says this machine runs the " + name +
             " path, and the project's detection says it does not";
    }
  }
  return "";
}

}  // namespace pibench::testing
