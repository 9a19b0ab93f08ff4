// The line editor in whole sessions: the caller's (or the sysop's) keys edit the default,
// the mask decides what is taken, Enter and Esc end; the field as the caller's terminal
// (ANSI, AVATAR, plain) and the local console show it.
#include <kovi/line_editor.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/caller_screen.h"
#include "tests/harness/caller_terminal.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::CallerOn;
using testing::CallerScreen;
using testing::DoorSession;
using testing::LocalAttr;
using testing::Terminal;

// EditsAField takes no arguments, so the field goes in through edited and the outcome comes back
// through edit_result and attr_after. A test fills edited before Run and reads the other two once
// Run has returned.
LineField edited;
EditResult edit_result;
std::uint8_t attr_after = 0;

// "Name: " and the field after it on row 2, then "|" where the cursor was left.
void EditsAField() {
  // The empty line puts the prompt on row 2. "Name: " takes columns 1 to 6, so the field starts at
  // column 7, which the colour checks rely on.
  OpenSession();
  DoorWriteLine();
  DoorWrite("Name: ");
  DoorTextColor(Colour::Green);
  edit_result = EditLine(edited);
  // Taken straight after the editor returns and before anything else is written: green set above
  // must read back as 0x02, although the field is painted in other colours.
  attr_after = TextAttr();
  DoorWrite("|");
}

// width counts the cells on the screen, max_length the characters of the text, and the two may
// differ either way. Field("abc", 8, 4) with "xyz" typed ends as "abcx" in eight cells. The dot as
// fill makes the unused cells visible in the expected rows.
LineField Field(std::string_view default_value, std::uint8_t width = 8, std::uint8_t max_length = 8) {
  LineField f;
  f.width = width;
  f.max_length = max_length;
  f.fill = '.';
  f.default_value = default_value;
  return f;
}

// An empty allowed set lets every printable key through, as in the UpperCase case. With a set, the
// key is raised to upper case first and looked up after that: for "YN", typed "xyn" gives "YN",
// since X is not in the set.
LineField Masked(LineField f, bool upper, std::string_view allowed, bool password) {
  f.upper_case = upper;
  f.allowed = allowed;
  f.password = password;
  return f;
}

// Escape sequences as a terminal sends them. The door reads them as a 0 and a scan code: 75 for
// left, 77 for right, 71 for Home, 79 for End and 83 for Delete.
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kEnd = "\x1b[F";
constexpr const char* kDelete = "\x1b[3~";

// accepted and text are what EditLine must return. After Esc, accepted is false and text is the
// default again, whatever was typed before.
struct EditCase {
  const char* title;
  Terminal terminal;
  LineField field;
  std::string keys;
  bool accepted;
  std::string text;
  std::string row;  // row 2 at the end
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.title; }
};

// Joins named keys and typed text into one script. A part given as a C string ends at its first
// zero byte, so extended keys written as 0 and a scan code cannot be passed this way.
std::string Keys(std::initializer_list<std::string_view> parts) {
  std::string keys;
  for (std::string_view p : parts) keys += p;
  return keys;
}

class LineEditorKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditorKeys, EditTheDefaultAndEnd) {
  const EditCase& c = GetParam();
  DoorSession s;
  CallerOn(s, c.terminal);
  s.Sim().CallerTypes(c.keys, 200);
  edited = c.field;
  // The result outlives a case, so it is cleared; otherwise an editor that returned nothing could
  // pass on the values of the case before.
  edit_result = {};
  EXPECT_EQ(s.Run(EditsAField), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted()) << "the editor ended on its keys";
  EXPECT_EQ(edit_result.accepted, c.accepted);
  EXPECT_EQ(edit_result.text, c.text);
  EXPECT_EQ(attr_after, 0x02) << "the colours from before";
  const CallerScreen caller(s.CallerGot());
  // The "|" behind the field keeps its trailing cells in the compared row, so a wrong width or a
  // cursor left inside the field shows up here, on the caller's side and the local one.
  EXPECT_EQ(caller.Row(2), c.row);
  EXPECT_EQ(s.ScreenRow(2), c.row);
  EXPECT_EQ(LocalAttr(s, 7, 2), 0x1F) << "the field's colours";
  // With width 8 the field covers columns 7 to 14 and the "|" stands in column 15. Bright white on
  // blue (0x1F) must reach 14 and stop there.
  EXPECT_EQ(LocalAttr(s, 6 + c.field.width, 2), 0x1F) << "to the field's last cell";
  EXPECT_EQ(LocalAttr(s, 7 + c.field.width, 2), 0x02) << "then the colour from before";
}

// Rows show the field after the editor has ended. Enter on a text longer than the field shows it
// from its start, so "abcdefgh" in five cells ends as "abcde". Esc paints the default over what
// was typed. DEL (0x7F) arrives as the Delete key, and with nothing under the cursor it takes the
// character before, turning "abc" into "ab".
INSTANTIATE_TEST_SUITE_P(
    Table, LineEditorKeys,
    ::testing::Values(
        EditCase{"EnterTakesTheDefault", Terminal::Ansi, Field("abc"), "\r", true, "abc", "Name: abc.....|"},
        EditCase{"TypedAfterTheDefault", Terminal::Ansi, Field("abc"), "de\r", true, "abcde", "Name: abcde...|"},
        EditCase{"TypedAtTheCursor", Terminal::Avatar, Field("abc"), Keys({kLeft, kLeft, "X\r"}), true, "aXbc",
                 "Name: aXbc....|"},
        EditCase{"HomeAndEnd", Terminal::Ansi, Field("abc"), Keys({kHome, "X", kEnd, "Y\r"}), true, "XabcY",
                 "Name: XabcY...|"},
        EditCase{"RightStopsAtTheEnd", Terminal::Ansi, Field("ab"), Keys({kHome, kRight, kRight, kRight, "Z\r"}),
                 true, "abZ", "Name: abZ.....|"},
        EditCase{"LeftStopsAtTheStart", Terminal::Plain, Field("ab"), Keys({kLeft, kLeft, kLeft, "Z\r"}), true,
                 "Zab", "Name: Zab.....|"},
        EditCase{"Backspace", Terminal::Ansi, Field("abc"), "\b\r", true, "ab", "Name: ab......|"},
        EditCase{"BackspaceAtTheStartDoesNothing", Terminal::Ansi, Field("abc"), Keys({kHome, "\b\r"}), true, "abc",
                 "Name: abc.....|"},
        EditCase{"DeleteUnderTheCursor", Terminal::Ansi, Field("abc"), Keys({kHome, kDelete, "\r"}), true, "bc",
                 "Name: bc......|"},
        EditCase{"DelAtTheEndTakesTheOneBefore", Terminal::Plain, Field("abc"), "\x7f\r", true, "ab",
                 "Name: ab......|"},
        EditCase{"MaxLength", Terminal::Ansi, Field("abc", 8, 4), "xyz\r", true, "abcx", "Name: abcx....|"},
        EditCase{"DefaultCutToMaxLength", Terminal::Ansi, Field("abcdef", 8, 4), "\r", true, "abcd",
                 "Name: abcd....|"},
        EditCase{"DigitsOnly", Terminal::Ansi, Masked(Field(""), false, kDigits, false), "a1 b2\r", true, "12",
                 "Name: 12......|"},
        EditCase{"UpperCase", Terminal::Plain, Masked(Field(""), true, {}, false), "ab1\r", true, "AB1",
                 "Name: AB1.....|"},
        EditCase{"UpperCaseThenTheSet", Terminal::Ansi, Masked(Field(""), true, "YN", false), "xyn\r", true, "YN",
                 "Name: YN......|"},
        EditCase{"Password", Terminal::Ansi, Masked(Field(""), false, {}, true), "pw\r", true, "pw",
                 "Name: **......|"},
        EditCase{"PasswordOnPlain", Terminal::Plain, Masked(Field(""), false, {}, true), "pw\b\bsecret\r", true,
                 "secret", "Name: ******..|"},
        EditCase{"EscGivesTheDefaultBack", Terminal::Ansi, Field("abc"), "\b\bxy\x1b", false, "abc",
                 "Name: abc.....|"},
        EditCase{"EscOnPlain", Terminal::Plain, Field("abc"), "zz\x1b", false, "abc", "Name: abc.....|"},
        // A back-quote is shown as typed; control keys and extended keys without a use are
        // passed over.
        EditCase{"BackQuoteShownAsTyped", Terminal::Ansi, Field(""), "`f12:\x05\x1bOP\r", true, "`f12:",
                 "Name: `f12:...|"},
        EditCase{"LongerThanTheFieldShownFromItsStart", Terminal::Ansi, Field("", 5, 10), "abcdefgh\r", true,
                 "abcdefgh", "Name: abcde|"},
        EditCase{"FillBelowABlankIsABlank", Terminal::Ansi, [] { LineField f = Field("ab", 4, 4); f.fill = '\x01'; return f; }(),
                 "\r", true, "ab", "Name: ab  |"}),
    [](const auto& p) { return std::string(p.param.title); });

// A text longer than the field scrolls: the cursor's cell is always in it. The sysop's
// keys are used, so that the screen before each is kept.
TEST(LineEditor, ALongTextScrollsWithTheCursor) {
  DoorSession s;
  CallerOn(s, Terminal::Ansi);
  s.Sim().Keys("abcdefgh", 200);
  // The length is given because the string starts with a zero byte, which would otherwise end it
  // at once.
  s.Sim().Keys(std::string("\0\x47", 2), 200);  // Home
  s.Sim().Keys(std::string("\0\x4d\0\x4d\0\x4d\0\x4d\0\x4d\0\x4d", 12), 200);  // Right six times
  s.Sim().Keys("\r", 200);
  edited = Field("", 5, 10);
  EXPECT_EQ(s.Run(EditsAField), 0);
  const auto& screens = s.Sim().ScreensAtKeys();
  // Four scripts of keys give four screens, the one at index i taken before script i is typed. An
  // assertion that stops the test is needed, since the rows below are read by index.
  ASSERT_EQ(screens.size(), 4u);
  // The saved screens count rows from 0, so [1] is row 2. Trailing blanks are cut; for a blank row
  // the search gives npos, and npos + 1 is 0, which empties the string.
  auto row2 = [&](std::size_t i) {
    std::string row = screens[i][1];
    return row.erase(row.find_last_not_of(' ') + 1);
  };
  // After eight characters the cursor stands behind the "h", at offset 8. Five cells ending there
  // start at offset 4, which gives "efgh" and one fill cell.
  EXPECT_EQ(row2(1), "Name: efgh.") << "the end typed, its cursor cell after it";
  EXPECT_EQ(row2(2), "Name: abcde") << "Home";
  // From Home, six steps put the cursor on the "g" at offset 6, so the view moves just far enough
  // to start at offset 2.
  EXPECT_EQ(row2(3), "Name: cdefg") << "six to the right";
  EXPECT_EQ(edit_result.text, "abcdefgh");
}

}  // namespace
}  // namespace kovi
