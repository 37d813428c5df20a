#include "platform/wide_text.h"

#include <cstdint>

namespace pibench {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_lead(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_trail(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_utf8(std::string& text, char32_t code) {
  auto byte = [&text](char32_t value) { text.push_back(static_cast<char>(value)); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | code >> 6);
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | code >> 12);
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | code >> 18);
    byte(0x80 | (code >> 12 & 0x3F));
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

// The code point of the sequence at bytes[at], and its length; U+FFFD and 1 for a byte that starts
// none (a stray continuation, a sequence cut short, an overlong form, beyond U+10FFFF).
char32_t decode_at(std::string_view bytes, std::size_t at, std::size_t& length) {
  const auto byte = [&bytes](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  const std::uint8_t first = byte(at);
  length = 1;
  if (first < 0x80) return first;
  std::size_t size = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    size = 2, code = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    size = 3, code = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    size = 4, code = first & 0x07, least = 0x10000;
  } else {
    return replacement;
  }
  if (at + size > bytes.size()) return replacement;
  for (std::size_t k = 1; k < size; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return replacement;
    code = code << 6 | (byte(at + k) & 0x3F);
  }
  if (code < least || code > 0x10FFFF) return replacement;
  length = size;
  return code;
}

}  // namespace

std::string utf8_of(std::u16string_view units) {
  std::string text;
  text.reserve(units.size());
  for (std::size_t k = 0; k < units.size(); ++k) {
    const char32_t unit = units[k];
    if (is_lead(unit) && k + 1 < units.size() && is_trail(units[k + 1])) {
      append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[k + 1] - 0xDC00));
      ++k;
    } else {
      append_utf8(text, unit);
    }
  }
  return text;
}

std::u16string utf16_of(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = 1;
    const char32_t code = decode_at(bytes, at, length);
    at += length;
    if (code < 0x10000) {
      units.push_back(static_cast<char16_t>(code));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
  }
  return units;
}

}  // namespace pibench
