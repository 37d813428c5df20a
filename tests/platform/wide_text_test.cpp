// The command line and the file names between UTF-16 and UTF-8: each script as UTF-8 writes it,
// and every sequence of UTF-16 units back whole, a unit that pairs with no other included.
#include "platform/wide_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/seeded_random.h"

namespace pibench {
namespace {

struct text_case {
  const char* name;
  std::u16string units;
  std::string bytes;
};

void PrintTo(const text_case& c, std::ostream* out) { *out << c.name; }

class WideText : public ::testing::TestWithParam<text_case> {};

TEST_P(WideText, BecomesItsBytesAndComesBack) {
  const text_case& c = GetParam();
  EXPECT_EQ(utf8_of(c.units), c.bytes);
  EXPECT_EQ(utf16_of(c.bytes), c.units);
}

// The bytes as the Unicode standard's tables give them, written out rather than computed.
INSTANTIATE_TEST_SUITE_P(
    Table, WideText,
    ::testing::Values(
        text_case{"ascii", u"report.txt", "report.txt"},
        text_case{"latin_accents", u"r\u00e9sum\u00e9", "r\xc3\xa9sum\xc3\xa9"},
        text_case{"greek", u"\u03b1\u03c0\u03bf", "\xce\xb1\xcf\x80\xce\xbf"},
        text_case{"cyrillic", u"\u043e\u0442\u0447\u0451\u0442",
                  "\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82"},
        text_case{"cjk", u"\u5831\u544a", "\xe5\xa0\xb1\xe5\x91\x8a"},
        text_case{"full_width_digit", u"\uff15", "\xef\xbc\x95"},
        // U+1F600, beyond the 16-bit plane: a pair of units, four bytes.
        text_case{"emoji", u"\U0001F600", "\xf0\x9f\x98\x80"},
        text_case{"edges_of_each_length", u"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010FFFF",
                  "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
        // Units that pair with no other: three bytes each, as their code points would be.
        text_case{"lone_lead", std::u16string{u'a', char16_t{0xD800}, u'b'},
                  "a\xed\xa0\x80"
                  "b"},
        text_case{"lone_trail", std::u16string{char16_t{0xDFFF}}, "\xed\xbf\xbf"},
        text_case{"lead_at_the_end", std::u16string{u'x', char16_t{0xDBFF}}, "x\xed\xaf\xbf"},
        text_case{"trail_then_lead", std::u16string{char16_t{0xDC00}, char16_t{0xD800}},
                  "\xed\xb0\x80\xed\xa0\x80"},
        text_case{"two_leads_then_a_trail",
                  std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}},
                  "\xed\xa0\xbd\xf0\x9f\x98\x80"},
        text_case{"empty", u"", ""}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(WideText, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::u16string replaced(1, char16_t{0xFFFD});
  EXPECT_EQ(utf16_of("\x80"), replaced);                 // a continuation alone
  EXPECT_EQ(utf16_of("\xc3"), replaced);                 // cut short
  EXPECT_EQ(utf16_of("\xc0\xaf"), replaced + replaced);  // overlong '/'
  EXPECT_EQ(utf16_of("\xf4\x90\x80\x80"), replaced + replaced + replaced + replaced);
  EXPECT_EQ(utf16_of("a\xe9z"), u"a" + replaced + u"z");  // Latin-1
}

TEST(WideText, AnySequenceOfUnitsComesBackWhole) {
  // Units drawn mostly from the surrogates and their edges, where pairing goes wrong.
  const char16_t edges[] = {0x0000, 0x007F, 0x0080, 0x07FF, 0x0800, 0xD7FF, 0xD800,
                            0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
  auto generator = testing::seeded_generator("WideText.AnySequenceOfUnitsComesBackWhole");
  for (int round = 0; round < 20000; ++round) {
    std::u16string units;
    const auto length = testing::uniform(generator, 0, 12);
    for (std::int64_t k = 0; k < length; ++k) {
      units.push_back(testing::uniform(generator, 0, 1) == 0
                          ? edges[testing::uniform(generator, 0, std::size(edges) - 1)]
                          : static_cast<char16_t>(testing::uniform(generator, 0, 0xFFFF)));
    }
    ASSERT_EQ(utf16_of(utf8_of(units)), units) << "round " << round;
  }
}

}  // namespace
}  // namespace pibench
