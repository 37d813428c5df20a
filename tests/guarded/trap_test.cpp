// After the guarded start-up, an invalid operation, a division by zero or an overflow ends the
// process with SIGFPE; with a plain program's floating-point state, and for the exceptions that
// stay masked, the operation just gives its IEEE result.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/guarded/trap_probe.h"

namespace pibench {
namespace {

TEST(GuardedTraps, UnmaskedOperationsEndTheProcessBySigfpe) {
  for (const auto& op : probe::operations) {
    SCOPED_TRACE(op.name);
    if (op.ends_guarded_process) {
      EXPECT_EXIT(probe::run(op.name, true), ::testing::KilledBySignal(SIGFPE), "");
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

}  // namespace
}  // namespace pibench
