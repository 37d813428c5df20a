// sigaction, so that a handler there before (Open MPI's and the sanitizers' report a fault, with
// what the three-argument form is told) is saved whole and called as it expects.
#include <signal.h>

#include <atomic>
#include <iterator>

#include "platform/ending_signals.h"

namespace pibench {
namespace {

// Every signal signal(7) says ends the process; the real-time ones are added below.
constexpr int listed[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void (*cleanup_action)() = nullptr;
struct sigaction before[NSIG];
std::atomic<bool> installed{false};

extern "C" void on_signal(int signal, siginfo_t* info, void* context) {
  cleanup_action();
  // The signal stays blocked until this returns: raised again to the default, it ends the
  // process then.
  const struct sigaction& previous = before[signal];
  sigaction(signal, &previous, nullptr);
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else {
    raise(signal);
  }
}

template <typename Each>
void for_every_ending_signal(Each each) {
  for (const int signal : listed) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

}  // namespace

void on_ending_signal(void (*cleanup)()) {
  if (installed.exchange(true)) return;
  cleanup_action = cleanup;
  struct sigaction ours {};
  ours.sa_sigaction = on_signal;
  ours.sa_flags = SA_SIGINFO | SA_RESTART;
  // One cleanup at a time: no other of these signals interrupts it on its thread.
  sigemptyset(&ours.sa_mask);
  for_every_ending_signal([&ours](int signal) { sigaddset(&ours.sa_mask, signal); });
  for_every_ending_signal([&ours](int signal) {
    if (signal >= static_cast<int>(std::size(before))) return;
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    before[signal] = previous;
    sigaction(signal, &ours, nullptr);
  });
}

}  // namespace pibench
