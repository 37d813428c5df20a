// The OpenMP begin and end notifications, observed by defining the runtime's two entry points in
// this test program: a definition in the program takes the place of the runtime's own. Where the
// build found no such entry points in the runtime, the notifications must make no call.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "guarded/omp_notifications.h"

namespace {

struct recorded_location {
  std::int32_t reserved_1, flags, reserved_2, reserved_3;
  const char* psource;
};

struct call {
  int count = 0;
  recorded_location location{};
  std::int32_t flags = -1;
};

call begin_calls, end_calls;

}  // namespace

extern "C" void __kmpc_begin(recorded_location* location, std::int32_t flags) {
  ++begin_calls.count;
  begin_calls.location = *location;
  begin_calls.flags = flags;
}

extern "C" void __kmpc_end(recorded_location* location) {
  ++end_calls.count;
  end_calls.location = *location;
}

namespace pibench {
namespace {

// ";file;routine;line;column;;": the routine is the third field.
[[maybe_unused]] std::string routine(const char* psource) {
  const std::string text = psource == nullptr ? "" : psource;
  const auto first = text.find(';', 1);
  const auto second = text.find(';', first + 1);
  if (text.empty() || text[0] != ';' || first == std::string::npos || second == std::string::npos)
    return "malformed: " + text;
  return text.substr(first + 1, second - first - 1);
}

TEST(OmpNotifications, BeginAndEndOnceEachNamingWmainWithFlagsZero) {
  notify_omp_program_begin();
  EXPECT_EQ(end_calls.count, 0) << "the end notification came with the begin";
  notify_omp_program_end();
#if PIBENCH_OMP_PROGRAM_NOTIFICATIONS
  ASSERT_EQ(begin_calls.count, 1);
  ASSERT_EQ(end_calls.count, 1);
  EXPECT_EQ(begin_calls.flags, 0);
  EXPECT_EQ(begin_calls.location.flags, 0);
  EXPECT_EQ(routine(begin_calls.location.psource), "wmain");
  EXPECT_EQ(routine(end_calls.location.psource), "wmain");
#else
  EXPECT_EQ(begin_calls.count, 0);
  EXPECT_EQ(end_calls.count, 0);
#endif
}

}  // namespace
}  // namespace pibench
