// Where the report of --output goes: replaced whole through a temporary beside the file, or
// written as a stream, by what the path names; the temporary's name; and whom a sticky folder
// lets replace a file.
#include "exact/report_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pibench {
namespace {

struct place_case {
  const char* name;
  std::string file;  // the end of the path's links (the path itself is "given")
  file_kind kind;
  bool through_descriptor;
  report_place expected;
};

void PrintTo(const place_case& c, std::ostream* out) { *out << c.name; }

class ReportPlace : public ::testing::TestWithParam<place_case> {};

TEST_P(ReportPlace, ReplacesFilesAndWritesEverythingElseAsAStream) {
  const place_case& c = GetParam();
  const report_place place = choose_report_place("given", c.file, c.kind, c.through_descriptor);
  EXPECT_EQ(place.replace, c.expected.replace);
  EXPECT_EQ(place.file, c.expected.file);
  EXPECT_EQ(place.append, c.expected.append);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportPlace,
    ::testing::Values(
        place_case{"a_file", "given", file_kind::regular, false, {true, "given", false}},
        place_case{"nothing_yet", "given", file_kind::missing, false, {true, "given", false}},
        // A link's own file is replaced, in its folder; a link to nothing makes that file.
        place_case{"a_link",
                   "../reports/pi.txt",
                   file_kind::regular,
                   false,
                   {true, "../reports/pi.txt", false}},
        place_case{"a_link_to_nothing",
                   "/data/new.txt",
                   file_kind::missing,
                   false,
                   {true, "/data/new.txt", false}},
        // /dev/null, /dev/full, a FIFO, a terminal, a folder (whose open fails, as before).
        place_case{"a_device", "given", file_kind::other, false, {false, "given", false}},
        // /dev/stdout to a shell's file: appended to, never replaced.
        place_case{"an_open_descriptor",
                   "/proc/self/fd/1",
                   file_kind::regular,
                   true,
                   {false, "given", true}},
        place_case{"no_file_name", "reports/", file_kind::missing, false, {false, "given", false}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(TemporaryName, IsHiddenBesideTheFileWithTheNumber) {
  EXPECT_EQ(temporary_name("pi.txt", 0xabc), ".pi.txt.0000000000000abc.tmp");
  EXPECT_EQ(temporary_name("out/pi.txt", 1), "out/.pi.txt.0000000000000001.tmp");
  EXPECT_EQ(temporary_name("/a/b/pi", ~0ull), "/a/b/.pi.ffffffffffffffff.tmp");
  // A name of 250 characters keeps 200 of them, so that the temporary's fits in a file name.
  const std::string name = temporary_name(std::string(250, 'r'), 7);
  EXPECT_EQ(name, "." + std::string(200, 'r') + ".0000000000000007.tmp");
  // Where the 200th byte is inside a character, the cut is before that character: 99 of the two
  // bytes of 'é' after an 'a' are 199 bytes, and the 100th would end at 201.
  std::string accents = "a";
  for (int k = 0; k < 125; ++k) accents += "\xc3\xa9";
  std::string kept = "a";
  for (int k = 0; k < 99; ++k) kept += "\xc3\xa9";
  EXPECT_EQ(temporary_name("out/" + accents, 7), "out/." + kept + ".0000000000000007.tmp");
  // The folder is kept as written, whatever its script.
  EXPECT_EQ(temporary_name("\xd0\xbe/\xce\xb1.txt", 2),
            "\xd0\xbe/.\xce\xb1.txt.0000000000000002.tmp");
}

struct sticky_case {
  const char* name;
  unsigned folder_mode;
  unsigned long folder_owner, file_owner, user;
  bool refused;
};

void PrintTo(const sticky_case& c, std::ostream* out) { *out << c.name; }

class StickyFolder : public ::testing::TestWithParam<sticky_case> {};

TEST_P(StickyFolder, LetsOnlyTheOwnersAndRootReplaceAFile) {
  const sticky_case& c = GetParam();
  EXPECT_EQ(sticky_folder_refuses(c.folder_mode, c.folder_owner, c.file_owner, c.user), c.refused);
}

// Users 0 (root), 1000 and 1001; 041777 is /tmp's st_mode, 040777 the same folder not sticky.
INSTANTIATE_TEST_SUITE_P(
    Table, StickyFolder,
    ::testing::Values(sticky_case{"another_users_file", 041777, 0, 1001, 1000, true},
                      sticky_case{"roots_file", 041777, 0, 0, 1000, true},
                      sticky_case{"own_file", 041777, 0, 1000, 1000, false},
                      sticky_case{"own_folder", 041777, 1000, 1001, 1000, false},
                      sticky_case{"as_root", 041777, 1001, 1001, 0, false},
                      sticky_case{"not_sticky", 040777, 0, 1001, 1000, false},
                      sticky_case{"sticky_bit_alone", 01000, 0, 1001, 1000, true}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pibench
