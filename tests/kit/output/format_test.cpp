// Formatted text: the fields of a format string filled by values of each kind, with widths,
// alignments and zeros; and Print in whole sessions, where the format string's display
// codes act and the values are shown as they are, on ANSI and plain terminals alike.
#include <kovi/format.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "kit/session/open_session.h"
#include "kit/util/short_string.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

struct FormatCase {
  const char* title;
  std::string got;
  std::string expected;
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.title; }
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, FillTheFieldsAsTheFormatSays) { EXPECT_EQ(GetParam().got, GetParam().expected); }

const std::string kName = "Ann";
const ShortString kShort("Bo");

INSTANTIATE_TEST_SUITE_P(
    Table, Formats,
    ::testing::Values(
        FormatCase{"NoFields", Format("plain text"), "plain text"},
        FormatCase{"TextAndNumber", Format("{} has {} minutes", kName, 42), "Ann has 42 minutes"},
        FormatCase{"Braces", Format("{{}} {{{}}}", 7), "{} {7}"},
        FormatCase{"CString", Format("[{}]", "abc"), "[abc]"},
        FormatCase{"StringView", Format("[{}]", std::string_view("xy")), "[xy]"},
        FormatCase{"ShortString", Format("[{}]", kShort), "[Bo]"},
        FormatCase{"Char", Format("[{}{}]", 'a', 'B'), "[aB]"},
        FormatCase{"Bools", Format("{} {}", true, false), "true false"},
        FormatCase{"Negative", Format("{}", -15), "-15"},
        FormatCase{"Unsigned8IsANumber", Format("{}", std::uint8_t{65}), "65"},
        FormatCase{"Signed8IsANumber", Format("{}", std::int8_t{-3}), "-3"},
        FormatCase{"LargestUnsigned", Format("{}", std::numeric_limits<unsigned long long>::max()),
                   "18446744073709551615"},
        FormatCase{"SmallestSigned", Format("{}", std::numeric_limits<long long>::min()), "-9223372036854775808"},
        FormatCase{"TextPadsRight", Format("[{:6}]", "ab"), "[ab    ]"},
        FormatCase{"NumberPadsLeft", Format("[{:6}]", 12), "[    12]"},
        FormatCase{"TextLeft", Format("[{:<5}]", "ab"), "[ab   ]"},
        FormatCase{"TextRight", Format("[{:>5}]", "ab"), "[   ab]"},
        FormatCase{"NumberLeft", Format("[{:<5}]", 12), "[12   ]"},
        FormatCase{"CentredOddBlankRight", Format("[{:^5}]", "ab"), "[ ab  ]"},
        FormatCase{"CentredEven", Format("[{:^6}]", "ab"), "[  ab  ]"},
        FormatCase{"Fill", Format("[{:*^7}]", "ab"), "[**ab***]"},
        FormatCase{"FillRight", Format("[{:->4}]", 5), "[---5]"},
        FormatCase{"Zeros", Format("[{:05}]", 42), "[00042]"},
        FormatCase{"ZerosAfterSign", Format("[{:05}]", -42), "[-0042]"},
        FormatCase{"ZerosUnsigned", Format("[{:03}]", 7u), "[007]"},
        FormatCase{"LongerThanWidthIsWhole", Format("[{:3}]", "abcdef"), "[abcdef]"},
        FormatCase{"NumberLongerThanWidth", Format("[{:02}]", 12345), "[12345]"},
        FormatCase{"EmptyWidth", Format("[{:}]", "a"), "[a]"},
        FormatCase{"CharWidth", Format("[{:>3}]", 'x'), "[  x]"},
        FormatCase{"BoolWidth", Format("[{:^8}]", true), "[  true  ]"},
        FormatCase{"Width255", Format("{:255}", "").size() == 255 ? "ok" : "short", "ok"},
        // Format leaves a value as it is, codes and control characters too.
        FormatCase{"ValuesKeptAsTheyAre", Format("{}", "`f14:\x01x"), "`f14:\x01x"}),
    [](const auto& p) { return std::string(p.param.title); });

// ---- Print in a session.

std::string caller_name;

void PrintsAName() {
  OpenSession();
  Print("`f14:{:<8}|", caller_name);
  PrintLine("{:>4}", 12);
  Print("end");
}

struct PrintCase {
  const char* title;
  std::uint8_t attributes;
  std::string name;
  std::string shown;  // on the local screen's first row
  bool ansi;                    // the format string's colour reaches the caller
  friend void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.title; }
};

class PrintInASession : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintInASession, ActsOnTheFormatsCodesAndShowsTheValuesAsTheyAre) {
  const PrintCase& c = GetParam();
  DoorSession s;
  s.RemoteCaller(38400, c.attributes);
  s.Install();
  caller_name = c.name;
  EXPECT_EQ(s.Run(PrintsAName), 0);
  EXPECT_EQ(s.ScreenRow(1), c.shown);
  EXPECT_EQ(s.ScreenRow(2), "end");
  const std::string got = s.CallerGot();
  // After the screen cleared at the session's opening: the colour, in ANSI only, then the
  // text.
  const std::string tail = (c.ansi ? "\x1b[1;33m" : "") + c.shown + "\r\nend";
  ASSERT_GE(got.size(), tail.size());
  EXPECT_EQ(got.substr(got.size() - tail.size()), tail) << ::testing::PrintToString(got);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PrintInASession,
    ::testing::Values(PrintCase{"Ansi", 0x08, "Ann", "Ann     |  12", true},
                      PrintCase{"Plain", 0x00, "Ann", "Ann     |  12", false},
                      // A caller's back-quote and code-like text are shown as typed, padded as
                      // they are shown; a control character is left out before padding.
                      PrintCase{"CodeInTheValue", 0x08, "`f12:", "`f12:   |  12", true},
                      PrintCase{"ControlInTheValue", 0x00, "A\x01" "b\x16", "Ab      |  12", false}),
    [](const auto& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace kovi
