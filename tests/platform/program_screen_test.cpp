// A program's terminal output read into a grid: text and the controls kept land on the
// cells as a terminal would show them, and every other sequence (OSC and DCS strings,
// private modes, odd or oversized parameters, bare escapes, C1 bytes) leaves nothing but
// the text around it. Each case is fed whole and a byte at a time, with the same screen.
#include "platform/real/program_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ConsoleGrid;
using platform::ProgramScreen;

// The screen's rows with trailing blanks cut, the blank rows at the end left out.
std::string Rows(const ConsoleGrid& grid) {
  std::vector<std::string> rows;
  for (int y = 1; y <= ConsoleGrid::kRows; ++y) {
    std::string row = grid.RowText(y);
    // For a row of blanks the search gives npos, and adding 1 wraps it to 0, so the whole row is
    // erased and counts as empty below.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  // The line end goes between rows, so blank rows above the text stay visible: an x alone on row 5
  // comes out after four line ends.
  for (std::size_t i = 0; i < rows.size(); ++i) text += (i > 0 ? "\n" : "") + rows[i];
  return text;
}

// One row of the table. Output is a std::string because it may hold a NUL byte, which a plain
// literal would end at; the cursor is counted from 1, as the grid counts it.
struct Case {
  const char* name;
  std::string output;  // what the program writes
  std::string rows;    // the screen as Rows gives it
  int x, y;            // the cursor
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// No line end follows the last number, so 26 lines move down 25 times from row 1: one more than 25
// rows allow, which scrolls the 1 away and leaves the cursor after "26", at column 3.
std::string Numbered(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += (i > 1 ? "\r\n" : "") + std::to_string(i);
  return text;
}

// The same numbers joined as Rows joins them, with a bare line feed.
std::string LastRows(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += (i > from ? "\n" : "") + std::to_string(i);
  return text;
}

// Literals are split after some hex escapes because the escape would otherwise swallow a following
// hex digit: "\x07b" is one character. In InsertAndDeleteCharacters, deleting two at column 4
// leaves "abcf", xy overwrites the f, and two blanks inserted at column 2 give "a  bcxy".
// EraseToTheCursor blanks the cursor's own cell too: three back from column 7 is column 4, so only
// "ef" stays. A full row leaves the cursor at 80 until the next character wraps it.
const Case kCases[] = {
    {"Text", "hello\r\nworld", "hello\nworld", 6, 2},
    {"LastColumnWaitsForTheNextCharacter", Repeat('a', 80) + "\r\nb", Repeat('a', 80) + "\nb", 2, 2},
    {"WrapsAfterTheLastColumn", Repeat('a', 80) + "b", Repeat('a', 80) + "\nb", 2, 2},
    {"ScrollsAtTheBottom", Numbered(26), LastRows(2, 26), 3, 25},
    {"TabBackspace", "a\tb\bc", "a       c", 10, 1},
    {"CursorPosition", "\x1b[5;10Hx", "\n\n\n\n         x", 11, 5},
    {"CursorMovesStopAtTheEdges", "\x1b[3;3H\x1b[9A\x1b[9Dx\x1b[99B\x1b[99Cy", "x\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n" + Repeat(' ', 79) + "y", 80, 25},
    {"EraseToTheEndOfTheLine", "abcdef\x1b[3D\x1b[K", "abc", 4, 1},
    {"EraseToTheCursor", "abcdef\x1b[3D\x1b[1K", "    ef", 4, 1},
    {"EraseTheScreen", "abc\r\ndef\x1b[2J", "", 4, 2},
    {"InsertAndDeleteCharacters", "abcdef\x1b[4G\x1b[2Pxy\x1b[2G\x1b[2@", "a  bcxy", 2, 1},
    {"InsertAndDeleteLines", "1\r\n2\r\n3\x1b[2;1H\x1b[L\x1b[4;1H\x1b[M", "1\n\n2", 1, 4},
    {"ScrollingRegion", "a\x1b[2;3r\x1b[2;1Hb\r\nc\r\nd", "a\nc\nd", 2, 3},
    {"SaveAndRestoreTheCursor", "ab\x1b" "7cd\x1b" "8X\x1b[sY\x1b[uZ", "abXZ", 5, 1},
    {"ReverseIndexAtTheTop", "a\x1bMb", " b\na", 3, 1},
    {"Reset", "abc\x1b[31m\x1b" "cd", "d", 2, 1},
    {"OscEndedByBell", "a\x1b]0;evil\x07" "b", "ab", 3, 1},
    {"OscEndedByStringTerminator", "a\x1b]2;evil\x1b\\b", "ab", 3, 1},
    {"OscWithEscapesInside", "a\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\b", "alinkb", 7, 1},
    {"DcsSosPmApc", "a\x1bP1$qm\x1b[2Jevil\x1b\\b\x1bXevil\x1b\\c\x1b^evil\x1b\\d\x1b_evil\x07e\x1b\\f", "abcdf", 6, 1},
    {"PrivateModes", "a\x1b[?1049hb\x1b[?2004lc\x1b[>4;1md\x1b[=5ue", "abcde", 6, 1},
    {"DeviceQueriesAndTitleStack", "a\x1b[6nb\x1b[cc\x1b[22;0td\x1b[5ie", "abcde", 6, 1},
    {"HugeParameter", "a\x1b[99999999999999999999999Cb", "a" + Repeat(' ', 78) + "b", 80, 1},
    {"TooManyParameters", "a\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19Hb", "ab", 3, 1},
    {"Intermediates", "a\x1b[1 qb\x1b(0c\x1b#8d\x1b[2$ze", "abcde", 6, 1},
    {"BareEscapes", "a\x1bZb\x1b\x1b[Cc\x1b", "ab c", 5, 1},
    {"CancelEndsASequence", "a\x1b[12\x18" "b\x1b]0;x\x1a" "c", "abc", 4, 1},
    {"ControlCharactersDoNothing", std::string("a\x00\x01\x0e\x0f\x7f" "b", 7), "ab", 3, 1},
    {"ControlInsideACsiIsCarriedOut", "ab\x1b[\r1Cc", "ac", 3, 1},
    {"C1ByteIsAGlyph", "a\x9b" "31mb", "a\x9b" "31mb", 7, 1},
    {"C1InUtf8IsDropped", "a\xc2\x9b" "31mb\xc2\x9d" "0;x\xc2\x9c", "a31mb0;x", 9, 1},
    {"Utf8Glyphs", "\xe2\x95\x90\xc3\xa9\xe2\x96\x88\xe2\x98\xba", "\xcd\x82\xdb\x01", 5, 1},
    {"Utf8WithoutAGlyph", "\xe4\xb8\xad\xf0\x9f\x98\x80", "??", 3, 1},
    {"BrokenUtf8IsCp437", "\xc3" "a\xe2\x95" "b\xed\xa0\x80\xff", "\xc3" "a\xe2\x95" "b\xed\xa0\x80\xff", 10, 1},
};

class ProgramScreenCases : public ::testing::TestWithParam<Case> {};

TEST_P(ProgramScreenCases, ShowsWhatATerminalWouldAndNothingElse) {
  const Case& c = GetParam();
  ProgramScreen whole;
  whole.Feed(c.output);
  // Only characters are compared here; attributes have their own test below.
  EXPECT_EQ(Rows(whole.Grid()), c.rows);
  EXPECT_EQ(whole.Grid().WhereX(), c.x);
  EXPECT_EQ(whole.Grid().WhereY(), c.y);

  ProgramScreen bytewise;
  // Every escape sequence and UTF-8 character is cut at each byte, so the screen has to carry its
  // half-read state from one Feed to the next.
  for (char b : c.output) bytewise.Feed(std::string_view(&b, 1));
  EXPECT_EQ(Rows(bytewise.Grid()), c.rows) << "fed a byte at a time";
  EXPECT_EQ(bytewise.Grid().WhereX(), c.x);
  EXPECT_EQ(bytewise.Grid().WhereY(), c.y);
}

// The name becomes part of the test's name, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Output, ProgramScreenCases, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The parameters between "ESC [" and "m", and the attribute byte expected: foreground in the low
// four bits, background in the next three, blink in the top bit.
struct Colour {
  const char* sgr;
  std::uint8_t attribute;
};

// SGR and the PC number colours differently, red and blue changing places: 31 gives 4, and 1;34;47
// gives blue 1 plus 8 for bold on background 7, so 0x79. In 38;2;1;2;3;32 the three colour values
// must be consumed with the 38, or the 1 would count as bold; the 32 after them then sets green.
TEST(ProgramScreen, SgrColoursBecomePcAttributes) {
  const Colour kColours[] = {
      {"", 0x07},           {"31", 0x04},          {"1;34;47", 0x79},  {"7", 0x70},
      {"5;92", 0x8A},       {"38;5;9", 0x0C},      {"48;5;6", 0x37},   {"38;2;1;2;3;32", 0x02},
      {"41;0", 0x07},       {"1;22;33", 0x06},     {"7;27;36", 0x03},  {"33;39;44;49", 0x07},
      {"104;5;25", 0x17},   {"38;5;200;35", 0x05},
      // Bold and the bright colours are apart: a normal colour ends a bright one, not
      // bold, and ending bold leaves a bright colour bright.
      {"91;31", 0x04},      {"1;91;31", 0x0C},     {"91;22", 0x0C},    {"38;5;12;39", 0x07},
      {"1;31;22", 0x04},    {"1;38;5;1", 0x0C},
  };
  for (const Colour& colour : kColours) {
    // A new screen for each entry, so that no colour carries over from the one before.
    ProgramScreen screen;
    screen.Feed(std::string("\x1b[") + colour.sgr + "mx");
    EXPECT_EQ(screen.Grid().AttrAt(1, 1), colour.attribute) << colour.sgr;
  }
  ProgramScreen erased;
  erased.Feed("\x1b[44m\x1b[2J");
  // The far corner is checked because nothing was written there: SGR blue 4 becomes PC background
  // 1, under the default foreground 7.
  EXPECT_EQ(erased.Grid().AttrAt(80, 25), 0x17) << "an erase blanks in the current colours";
}

TEST(ProgramScreen, KeepsTheCursorsVisibilityAndCountsBells) {
  ProgramScreen screen;
  EXPECT_TRUE(screen.CursorVisible());
  screen.Feed("\x1b[?25l\a\a");
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.Grid().TakeBells(), 2);
  // Mode 25 stands second in the list, so the screen must look at each mode and not just the
  // first.
  screen.Feed("\x1b[?12;25h");
  EXPECT_TRUE(screen.CursorVisible());
}

}  // namespace
