// std::signal rather than sigaction, so that the Windows build has the same code: glibc's signal
// keeps the handler installed and blocks the signal while it runs, so the re-raise below is
// delivered, to the disposition restored here, as soon as the handler returns; Windows resets the
// disposition itself before it calls the handler. write and unlink are the POSIX names, which
// MinGW-w64's C runtime provides too.
#include "exact/interruption.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace pibench {
namespace {

constexpr int handled[] = {SIGINT, SIGTERM};
constexpr std::size_t most_blanks = 200;
constexpr auto blanks = [] {
  std::array<char, most_blanks> spaces{};
  spaces.fill(' ');
  return spaces;
}();

// Lock-free atomics are what a handler may read; the path's bytes are written before `removing`
// is set, and only while it is clear.
std::atomic<std::size_t> line_width{0};
char temporary[4096];
std::atomic<bool> removing{false};
using handler = void (*)(int);
handler before[2] = {SIG_DFL, SIG_DFL};
std::atomic<bool> installed{false};

void write_all(const char* text, std::size_t size) {
  while (size > 0) {
    const auto written = ::write(2, text, static_cast<unsigned>(size));
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

extern "C" void on_signal(int signal) {
  const std::size_t width = line_width.load();
  if (width > 0) {
    write_all("\r", 1);
    write_all(blanks.data(), width < most_blanks ? width : most_blanks);
    write_all("\r", 1);
  }
  if (removing.load()) ::unlink(temporary);
  const std::size_t which = signal == handled[0] ? 0 : 1;
  std::signal(signal, before[which]);
  std::raise(signal);
}

void install() {
  if (installed.exchange(true)) return;
  for (std::size_t k = 0; k < 2; ++k) {
    const handler previous = std::signal(handled[k], on_signal);
    before[k] = previous == SIG_ERR ? SIG_DFL : previous;
    // Started with the signal ignored (nohup, a background job): so it stays.
    if (previous == SIG_IGN) std::signal(handled[k], SIG_IGN);
  }
}

}  // namespace

void on_interrupt_clear_line(std::size_t width) {
  if (width > 0) install();
  line_width.store(width);
}

void on_interrupt_remove(const std::string& path) {
  removing.store(false);
  if (path.empty() || path.size() >= sizeof temporary) return;
  install();
  std::memcpy(temporary, path.c_str(), path.size() + 1);
  removing.store(true);
}

}  // namespace pibench
