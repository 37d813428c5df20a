// The file of --output on a real file system: replaced by a new file with the mode of any file the
// program creates, through a link too, and only once its report is whole; a write that fails (a
// file-size limit in place of a full disk) and a target dropped before its write (a run that
// threw) leave the previous report and no temporary. POSIX only: the limit and the modes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "exact/output.h"

namespace pibench {
namespace {

namespace fs = std::filesystem;

class ReportTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "report-target.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "report.txt").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void put(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  static std::string text_of(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }

  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  // The permissions of a file created now: 0666 less the process's mask.
  static unsigned normal_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
  }

  static unsigned mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return static_cast<unsigned>(status.st_mode) & 0777u;
  }

  fs::path folder_;
  std::string path_;
};

const std::string old_report = "The value of PI is  3.000000000000 in 1 msec\nan older run\n";
const std::string new_report = "The value of PI is  3.141592653590 in 7 msec\nintervals: 7\n";

TEST_F(ReportTarget, ANormalRunReplacesTheFileWithANewOne) {
  put(path_, old_report);
  ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
  report_target target("pi_exact", path_);
  ASSERT_TRUE(target.ok());
  // Until the report is whole, it is in a temporary beside the file, which is as it was.
  const std::set<std::string> during = names();
  ASSERT_EQ(during.size(), 2u);
  const std::string temporary = *during.begin();
  EXPECT_EQ(temporary.rfind(".report.txt.", 0), 0u) << temporary;
  EXPECT_EQ(mode_of(folder_ / temporary), normal_mode());
  EXPECT_EQ(text_of(path_), old_report);
  EXPECT_EQ(target.write(3.14159265358979, 7, "intervals: 7\n"), 0);
  EXPECT_EQ(text_of(path_), new_report);
  EXPECT_EQ(names(), std::set<std::string>{"report.txt"});
  EXPECT_EQ(mode_of(path_), normal_mode()) << "the file was written in place";
}

TEST_F(ReportTarget, ALinkIsFollowedAndStaysALink) {
  fs::create_directory(folder_ / "reports");
  put(folder_ / "reports" / "pi.txt", old_report);
  fs::create_symlink("reports/pi.txt", path_);
  report_target target("pi_exact", path_);
  ASSERT_TRUE(target.ok());
  EXPECT_EQ(target.write(3.14159265358979, 7, "intervals: 7\n"), 0);
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(fs::read_symlink(path_), "reports/pi.txt");
  EXPECT_EQ(text_of(folder_ / "reports" / "pi.txt"), new_report);
  EXPECT_EQ(names(), (std::set<std::string>{"report.txt", "reports"}));
}

TEST_F(ReportTarget, AWriteThatFailsLeavesTheFileAsItWas) {
  put(path_, old_report);
  report_target target("pi_exact", path_);
  ASSERT_TRUE(target.ok());
  // A disk that fills during the write: room for 16 bytes of the report.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit tight = before;
  tight.rlim_cur = 16;
  const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  const int status = target.write(3.14159265358979, 7, "intervals: 7\n");
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal_before);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(text_of(path_), old_report);
  EXPECT_EQ(names(), std::set<std::string>{"report.txt"});
}

TEST_F(ReportTarget, ATargetDroppedBeforeItsWriteLeavesTheFileAsItWas) {
  put(path_, old_report);
  {
    report_target target("pi_exact", path_);
    ASSERT_TRUE(target.ok());
    ASSERT_EQ(names().size(), 2u);
  }
  EXPECT_EQ(text_of(path_), old_report);
  EXPECT_EQ(names(), std::set<std::string>{"report.txt"});
}

TEST_F(ReportTarget, AFolderThatDoesNotExistFailsAtOnce) {
  report_target target("pi_exact", (folder_ / "none" / "report.txt").string());
  EXPECT_FALSE(target.ok());
  EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace pibench
