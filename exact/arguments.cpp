#include "exact/arguments.h"

#include <cstdio>

#include "platform/native_text.h"

namespace pibench {
namespace {

// A control character (C0, DEL, or C1 in UTF-8) would end the message's line, or be read by the
// terminal as a command; the rest, whatever its script, is shown as typed.
std::string escaped(const std::string& word) {
  std::string text;
  for (std::size_t k = 0; k < word.size(); ++k) {
    const auto byte = static_cast<unsigned char>(word[k]);
    const auto next = k + 1 < word.size() ? static_cast<unsigned char>(word[k + 1]) : 0u;
    char escape[8] = {};
    if (byte == '\n' || byte == '\t' || byte == '\r') {
      text += byte == '\n' ? "\\n" : byte == '\t' ? "\\t" : "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      text += escape;
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u%04x", next);
      text += escape;
      ++k;
    } else {
      text.push_back(static_cast<char>(byte));
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> narrow_arguments(int argc, const wchar_t* const argv[]) {
  std::vector<std::string> args;
  for (int k = 1; k < argc; ++k) args.push_back(argument_bytes(argv[k]));
  return args;
}

std::string quoted(const std::string& word) {
  // Appended rather than "'" + text + "'", which GCC 12 warns of wrongly (-Wrestrict).
  std::string text(1, '\'');
  text += escaped(word);
  text += '\'';
  return text;
}

std::string shown(const std::string& word) {
  const bool plain = !word.empty() && word.find(' ') == std::string::npos && escaped(word) == word;
  return plain ? word : quoted(word);
}

}  // namespace pibench
