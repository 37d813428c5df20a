// The guarded start-up as a whole, on the stand-in "GenuineIntel" identity.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>

#include "guarded/fp_registers.h"
#include "guarded/startup.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace pibench {
namespace {

std::ptrdiff_t thread_count() {
  const std::filesystem::path tasks = "/proc/self/task";
  return std::distance(std::filesystem::directory_iterator(tasks),
                       std::filesystem::directory_iterator());
}

// pi_serial_guarded links the OpenMP runtime for the notifications alone: the start-up and the
// shutdown must not start a thread team.
TEST(GuardedStartup, StartsNoThreads) {
  if (!std::filesystem::exists("/proc/self/task")) GTEST_SKIP() << "no /proc to count threads";
  const std::uint16_t x87_saved = read_x87_control_word();
  const std::uint32_t mxcsr_saved = read_mxcsr();
  const auto before = thread_count();
  guarded_startup();
  const auto after_startup = thread_count();
  guarded_shutdown();
  const auto after_shutdown = thread_count();
  write_x87_control_word(x87_saved);
  write_mxcsr(mxcsr_saved);
  EXPECT_EQ(after_startup, before);
  EXPECT_EQ(after_shutdown, before);
}

// The build decided by a link probe whether the runtime has the begin and end entry points; the
// runtime this program was linked with must agree.
TEST(GuardedStartup, ConfigureProbeAgreesWithTheLinkedRuntime) {
#if defined(_WIN32)
  GTEST_SKIP() << "looked up with dlsym";
#else
  const bool has_begin = dlsym(RTLD_DEFAULT, "__kmpc_begin") != nullptr;
  const bool has_end = dlsym(RTLD_DEFAULT, "__kmpc_end") != nullptr;
  EXPECT_EQ(has_begin, PIBENCH_OMP_PROGRAM_NOTIFICATIONS != 0);
  EXPECT_EQ(has_end, PIBENCH_OMP_PROGRAM_NOTIFICATIONS != 0);
#endif
}

}  // namespace
}  // namespace pibench
