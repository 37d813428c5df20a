// The C runtime's signal, which resets the signal to its default before it calls the handler.
#include <atomic>
#include <csignal>

#include "platform/ending_signals.h"

namespace pibench {
namespace {

constexpr int handled[] = {SIGINT, SIGBREAK, SIGTERM, SIGABRT, SIGSEGV, SIGILL, SIGFPE};
constexpr int count = static_cast<int>(sizeof handled / sizeof handled[0]);

using handler = void (*)(int);
void (*cleanup_action)() = nullptr;
handler before[count] = {};
std::atomic<bool> installed{false};

extern "C" void on_signal(int signal) {
  cleanup_action();
  for (int k = 0; k < count; ++k) {
    if (handled[k] == signal) std::signal(signal, before[k]);
  }
  std::raise(signal);
}

}  // namespace

void on_ending_signal(void (*cleanup)()) {
  if (installed.exchange(true)) return;
  cleanup_action = cleanup;
  for (int k = 0; k < count; ++k) {
    const handler previous = std::signal(handled[k], on_signal);
    before[k] = previous == SIG_ERR ? SIG_DFL : previous;
    if (previous == SIG_IGN) std::signal(handled[k], SIG_IGN);
  }
}

}  // namespace pibench
