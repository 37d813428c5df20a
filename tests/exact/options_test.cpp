// The command line as both programs read it: a value given to a flag is refused, help and the
// version win over any wrong word, "--" ends the options, and the word after an option that takes
// a value is that value, whatever it looks like.
#include "exact/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pibench {
namespace {

using outcome = parsed_options::outcome;

// One table of command lines runs through parse_options with this fixed program text, and each row
// names the outcome it must have. The text of the parse is then checked by a rule that depends on
// that outcome. Rows that end in a run have no text to compare, so the last test looks at the
// option values themselves.
const program_text program{"pi_test", "Tests.", ""};

struct command_case {
  const char* name;
  // The words after the program's name, which is not among them.
  std::vector<std::string> args;
  outcome what;
  std::string problem;  // for a refusal: what the line says between the name and the hint
};

// GoogleTest finds this by the argument's namespace and shows the row's name in place of its raw
// bytes.
void PrintTo(const command_case& c, std::ostream* out) { *out << c.name; }

class CommandLine : public ::testing::TestWithParam<command_case> {};

TEST_P(CommandLine, IsReadAsGetoptWould) {
  const command_case& c = GetParam();
  const parsed_options parsed = parse_options(program, c.args);
  EXPECT_EQ(parsed.what, c.what) << parsed.text;
  // The text matters only where the program would print it and stop, so a run's is left unchecked.
  switch (c.what) {
    case outcome::refused:
      EXPECT_EQ(parsed.text, refusal(program.name, c.problem));
      break;
    case outcome::help:
      // Comparing with a plain --help keeps the wording of the help out of this test, and shows
      // that the bad words beside it leave no trace in the text.
      EXPECT_EQ(parsed.text, parse_options(program, {"--help"}).text);
      break;
    case outcome::version:
      // The version is joined to its neighbours as adjacent literals, so the macro must expand to
      // a string literal.
      EXPECT_EQ(parsed.text, "pi_test (pibench) " PIBENCH_VERSION "\n");
      break;
    case outcome::run:
      break;
  }
}

// A std::string rather than a literal, so that + can join it to the literals on both sides in the
// table.
const std::string no_value = ": takes no value, not ";

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        command_case{
            "details_no", {"--details=no"}, outcome::refused, "--details" + no_value + "'no'"},
        command_case{
            "details_yes", {"--details=yes"}, outcome::refused, "--details" + no_value + "'yes'"},
        command_case{
            "details_empty", {"--details="}, outcome::refused, "--details" + no_value + "''"},
        command_case{
            "help_with_a_value", {"--help=1"}, outcome::refused, "--help" + no_value + "'1'"},
        command_case{"version_with_a_value",
                     {"--version=x"},
                     outcome::refused,
                     "--version" + no_value + "'x'"},
        command_case{"help_after_a_bad_value", {"--intervals", "0", "--help"}, outcome::help, ""},
        command_case{"help_before_a_missing_value", {"--help", "--intervals"}, outcome::help, ""},
        command_case{"help_beside_a_flag_value", {"--details=no", "-h"}, outcome::help, ""},
        command_case{"help_beside_an_unknown_option", {"--fast", "--help"}, outcome::help, ""},
        command_case{"version_beside_help", {"--help", "--version"}, outcome::version, ""},
        command_case{
            "version_beside_a_bad_value", {"--intervals", "0", "--version"}, outcome::version, ""},
        command_case{"end_of_options_alone", {"--intervals", "5", "--"}, outcome::run, ""},
        command_case{"options_after_the_end",
                     {"--", "--intervals", "5"},
                     outcome::refused,
                     "not expected: --intervals 5"},
        command_case{
            "help_after_the_end", {"--", "--help"}, outcome::refused, "not expected: --help"},
        command_case{
            "words_on_both_sides", {"a", "--", "b"}, outcome::refused, "not expected: a b"},
        command_case{"unknown_option_before_the_end",
                     {"--fast", "--", "x"},
                     outcome::refused,
                     "--fast: unknown option"},
        // A value is the word after its option, even one that looks like an option.
        command_case{"help_as_a_value",
                     {"--intervals", "--help"},
                     outcome::refused,
                     "--intervals: must be a whole number from 1 to 2^52 = 4503599627370496, not "
                     "'--help'"},
        command_case{"end_as_a_value", {"--output", "--", "--details"}, outcome::run, ""},
        // A word in a message is shown as typed, in any script, quoted where it would not read as
        // one word, and with its control characters escaped so that the message is one line.
        command_case{"empty_word", {""}, outcome::refused, "not expected: ''"},
        command_case{
            "words_with_spaces", {"a b", "c", " "}, outcome::refused, "not expected: 'a b' c ' '"},
        command_case{"word_beyond_ascii",
                     {"r\xc3\xa9sum\xc3\xa9"},
                     outcome::refused,
                     "not expected: r\xc3\xa9sum\xc3\xa9"},
        command_case{"full_width_digit",
                     {"--intervals", "\xef\xbc\x95"},
                     outcome::refused,
                     "--intervals: must be a whole number from 1 to 2^52 = 4503599627370496, not "
                     "'\xef\xbc\x95'"},
        command_case{"control_characters_in_a_value",
                     {"--method", std::string("a\nb\rc\td\x1b\x7f\0e", 11)},
                     outcome::refused,
                     "--method: must be terms or runs, not 'a\\nb\\rc\\td\\x1b\\x7f\\x00e'"},
        // C1 controls as UTF-8 writes them (U+0085, the next line), beside a letter of the same
        // first byte (U+00A9) that stays.
        command_case{"c1_controls",
                     {"--method", "\xc2\x85\xc2\x9b\xc2\xa9"},
                     outcome::refused,
                     "--method: must be terms or runs, not '\\u0085\\u009b\xc2\xa9'"},
        command_case{"newline_in_an_unknown_option",
                     {"--fa\nst"},
                     outcome::refused,
                     "'--fa\\nst': unknown option"},
        command_case{"newline_in_a_flag_value",
                     {"--details=a\nb"},
                     outcome::refused,
                     "--details" + no_value + "'a\\nb'"},
        command_case{
            "newline_among_words", {"a\nb", "c"}, outcome::refused, "not expected: 'a\\nb' c"}),
    [](const auto& c) { return std::string(c.param.name); });

// The table sees only that such a line runs; here the values show how it was read. The first "--"
// is taken by --output, so --details after it still counts as an option. In "--intervals 7 --" the
// value is already taken, so "--" ends the options and changes nothing else.
TEST(CommandLine, AValueThatLooksLikeTheEndIsTheValue) {
  const parsed_options parsed = parse_options(program, {"--output", "--", "--details"});
  EXPECT_EQ(parsed.options.output, "--");
  EXPECT_TRUE(parsed.options.details);
  EXPECT_FALSE(parse_options(program, {"--intervals", "7", "--"}).options.details);
  EXPECT_EQ(parse_options(program, {"--intervals", "7", "--"}).options.intervals, 7);
}

}  // namespace
}  // namespace pibench
