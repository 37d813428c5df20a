// In a process of its own (a death test), a signal that ends the process removes the temporary of a
// report not yet in place, on every system: the C standard's signals, which Windows raises too
// (Ctrl-C, a SIGTERM, an abort). The other POSIX signals, and the exit status each leaves, are the
// end-to-end test's (tests/e2e/exact_test.py).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

#include "exact/output.h"

namespace pibench {
namespace {

namespace fs = std::filesystem;

struct ending_case {
  const char* name;
  void (*end)();
};

void PrintTo(const ending_case& c, std::ostream* out) { *out << c.name; }

class EndingSignal : public ::testing::TestWithParam<ending_case> {
 protected:
  // On Windows the death test's child runs the test again from its start, in a process of its
  // own: the folder is where both find it, in the suite's own build folder.
  void SetUp() override {
    folder_ = fs::current_path() / ("interruption-" + std::string(GetParam().name));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  fs::path folder_;
};

TEST_P(EndingSignal, RemovesTheTemporaryAndStillEndsTheProcess) {
  const std::string path = (folder_ / "report.txt").string();
  std::ofstream(path) << "an earlier report\n";
  // The child would print the test's own failure if the temporary were not there to remove.
  EXPECT_DEATH(
      {
        report_target target("pi_exact", path);
        if (!target.ok() || names().size() != 2) std::_Exit(0);
        GetParam().end();
      },
      "");
  EXPECT_EQ(names(), std::set<std::string>{"report.txt"});
}

INSTANTIATE_TEST_SUITE_P(Table, EndingSignal,
                         ::testing::Values(ending_case{"interrupt", [] { std::raise(SIGINT); }},
                                           ending_case{"terminate", [] { std::raise(SIGTERM); }},
                                           ending_case{"abort", [] { std::abort(); }}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pibench
