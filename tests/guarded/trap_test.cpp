// After the guarded start-up, an invalid operation, a division by zero or an overflow ends the
// process with SIGFPE, on the main thread and on a worker of the guarded parallel program's region
// alike; with a plain program's floating-point state, and for the exceptions that stay masked, the
// operation just gives its IEEE result.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/guarded/trap_probe.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace pibench {
namespace {

// How a process ended by an unmasked floating-point exception looks to its parent: killed by
// SIGFPE on POSIX systems; on Windows, an exit status that is the exception's code, one of the
// STATUS_FLOAT_ codes 0xC000008D to 0xC0000093 or the SSE multiple-fault/trap codes 0xC00002B4/5.
bool ended_by_floating_point_trap(int status) {
#if defined(_WIN32)
  const auto code = static_cast<unsigned>(status);
  return (code >= 0xC000008Du && code <= 0xC0000093u) || code == 0xC00002B4u || code == 0xC00002B5u;
#else
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGFPE;
#endif
}

TEST(GuardedTraps, UnmaskedOperationsEndTheProcessBySigfpe) {
  for (const auto& op : probe::operations) {
    SCOPED_TRACE(op.name);
    if (op.ends_guarded_process) {
      EXPECT_EXIT(probe::run(op.name, true), ended_by_floating_point_trap, "");
    } else {
      EXPECT_EXIT(std::exit(probe::run(op.name, true)), ::testing::ExitedWithCode(0), "");
    }
  }
}

TEST(GuardedTraps, PlainStateNeverTraps) {
  for (const auto& op : probe::operations) {
    SCOPED_TRACE(op.name);
    EXPECT_EXIT(std::exit(probe::run(op.name, false)), ::testing::ExitedWithCode(0), "");
  }
}

// A worker's team is started before the start-up, so only the region's thread start can arm it.
// Each of these death tests runs in a process started afresh ("threadsafe"), whose OpenMP runtime
// has no threads from the test program.
TEST(GuardedTraps, UnmaskedOperationsEndTheProcessFromAWorkerThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& op : probe::operations) {
    if (!op.ends_guarded_process) continue;
    SCOPED_TRACE(op.name);
    EXPECT_EXIT(probe::run(op.name, true, probe::on::worker), ended_by_floating_point_trap, "");
  }
}

// The worker's own state does not trap: what ends the guarded process is the arming.
TEST(GuardedTraps, PlainWorkerThreadNeverTraps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& op : probe::operations) {
    if (!op.ends_guarded_process) continue;
    SCOPED_TRACE(op.name);
    EXPECT_EXIT(std::exit(probe::run(op.name, false, probe::on::worker)),
                ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace pibench
