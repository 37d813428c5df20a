// write is the POSIX name, which MinGW-w64's C runtime provides too.
#include "exact/interruption.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <iterator>

#include "platform/ending_signals.h"
#include "platform/native_text.h"

namespace pibench {
namespace {

constexpr std::size_t most_blanks = 200;
constexpr auto blanks = [] {
  std::array<char, most_blanks> spaces{};
  spaces.fill(' ');
  return spaces;
}();

// Lock-free atomics are what a handler may read; the path's units are written before `removing`
// is set, and only while it is clear.
std::atomic<std::size_t> line_width{0};
native_char temporary[4096];
std::atomic<bool> removing{false};

void write_all(const char* text, std::size_t size) {
  while (size > 0) {
    const auto written = ::write(2, text, static_cast<unsigned>(size));
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

void clean_up() {
  const std::size_t width = line_width.load();
  if (width > 0) {
    write_all("\r", 1);
    write_all(blanks.data(), width < most_blanks ? width : most_blanks);
    write_all("\r", 1);
  }
  if (removing.load()) remove_now(temporary);
}

}  // namespace

void on_interrupt_clear_line(std::size_t width) {
  if (width > 0) on_ending_signal(clean_up);
  line_width.store(width);
}

void on_interrupt_remove(const std::string& path) {
  removing.store(false);
  if (path.empty()) return;
  const auto native = path_of(path).native();
  if (native.size() >= std::size(temporary)) return;
  on_ending_signal(clean_up);
  std::memcpy(temporary, native.c_str(), (native.size() + 1) * sizeof(native_char));
  removing.store(true);
}

}  // namespace pibench
