// The display codes and the macros that insert a value, driven through the door's whole
// text pipeline: what the caller receives, what the local screen shows, the colour and the
// cursor. The macros that read files, run a command, wait or hang up are tested beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "tests/kit/output/display_codes_support.h"
#include "tests/kit/output/emulation_rig.h"

namespace kovi {
namespace {

using testing::DisplayCodes;
using testing::Emu;
using testing::Visible;

// One row checks both ends of the text pipeline after its writes: the caller's bytes, which depend
// on the emulation, and the local screen, attribute and cursor. Two writes let a row cover a code
// that is held from one write to the next, as "`G1," followed by "23:" is.
struct CodeCase {
  const char* what;
  Emu emu;
  const char* writes[2];  // each a write statement of its own; the second may be absent
  const char* sent;       // control bytes as <hex>
  const char* drawn;      // what the local screen shows, blanks left out
  std::uint8_t attr;      // TextAttr afterwards
  int x, y;               // the cursor afterwards
};

// Codes take decimal numbers: "`F20:" is 16 + 4, blink with colour 4, so the attribute is 0x84,
// and "`A31:" is 0x1F. In plain mode "`F3:" still changes the local attribute although nothing is
// sent, while "`A30:" leaves it at 7. "`G10,5:" names column 10 and row 5, which ANSI sends row
// first; "`X+5:" then gives column 15. Movement stops at the screen's edge, so "`X-99:" ends in
// column 1. In "`G+10,+100:" the last zero has no effect: the row becomes 5 + 10 = 15.
const CodeCase kCodeCases[] = {
    {"doubled back-quote", Emu::Plain, {"``"}, "`", "`", 7, 2, 1},
    {"back-quote and a space", Emu::Plain, {"` x"}, "` x", "`x", 7, 4, 1},
    {"rejected at the second letter", Emu::Plain, {"`Hello"}, "`Hello", "`Hello", 7, 7, 1},
    {"unknown letter", Emu::Plain, {"`Z1:"}, "`Z1:", "`Z1:", 7, 5, 1},
    {"colon without a letter", Emu::Plain, {"`:a"}, "`:a", "`:a", 7, 4, 1},
    {"left without its colon", Emu::Plain, {"`F12 a"}, "`F12 a", "`F12a", 7, 7, 1},
    {"lower-case letter", Emu::Ansi, {"`f8:"}, "<1B>[1;30m", "", 0x08, 1, 1},
    {"upper-case letter", Emu::Ansi, {"`F8:"}, "<1B>[1;30m", "", 0x08, 1, 1},
    {"foreground with blink", Emu::Ansi, {"`F20:"}, "<1B>[5;31m", "", 0x84, 1, 1},
    {"attribute in plain mode", Emu::Plain, {"`A30:"}, "", "", 7, 1, 1},
    {"attribute with ANSI", Emu::Ansi, {"`A31:"}, "<1B>[1;44m", "", 0x1F, 1, 1},
    {"foreground in plain mode", Emu::Plain, {"`F3:"}, "", "", 3, 1, 1},
    {"background", Emu::Ansi, {"`B1:"}, "<1B>[44m", "", 0x17, 1, 1},
    {"high and low video", Emu::Ansi, {"`H:", "`l:"}, "<1B>[1m<1B>[0m", "", 7, 1, 1},
    {"clear to end of line", Emu::Ansi, {"`E:"}, "<1B>[K", "", 7, 1, 1},
    {"clear screen", Emu::Ansi, {"abc`s:"}, "abc:<08> <08><1B>[0;36m<1B>[2J<1B>[H", "", 3, 1, 1},
    {"centre code inside a write", Emu::Plain, {"ab`C:cd"}, "abcd", "abcd", 7, 5, 1},
    {"column relative", Emu::Ansi, {"`G10,5:`X+5:"}, "<1B>[5;10H<1B>[5C", "", 7, 15, 5},
    {"column far left", Emu::Ansi, {"`G10,5:", "`X-99:"}, "<1B>[5;10H<1B>[5H", "", 7, 1, 5},
    {"column 0 on a plain terminal", Emu::Plain, {"`G5,1:", "`X0:"}, "    <08><08><08><08>", "", 7, 1, 1},
    {"row relative", Emu::Ansi, {"`G10,5:`Y-1:"}, "<1B>[5;10H<1B>[1A", "", 7, 10, 4},
    {"row far up", Emu::Ansi, {"`G10,5:`G+0,-50:"}, "<1B>[5;10H<1B>[4A", "", 7, 10, 1},
    {"pair without a comma", Emu::Ansi, {"`G10,5:`G7:"}, "<1B>[5;10H<1B>[;7H", "", 7, 7, 1},
    {"code over ten characters", Emu::Ansi, {"`G5,5:", "`G+10,+100:"}, "<1B>[5;5H<1B>[15;15H", "", 7, 15, 15},
    {"code split over two writes", Emu::Ansi, {"`G1,", "23:"}, "<1B>[23H", "", 7, 1, 23},
    {"repeat count 0", Emu::Plain, {"`D45,0:"}, "", "", 7, 1, 1},
    {"repeat without a comma", Emu::Plain, {"`D45:"}, "", "", 7, 1, 1},
    {"repeat with AVATAR", Emu::Avatar, {"`D45,5:"}, "<19>-<05>", "-----", 7, 6, 1},
    {"repeat on a plain terminal", Emu::Plain, {"`D45,3:"}, "---", "---", 7, 4, 1},
};

TEST_F(DisplayCodes, BackQuoteCodes) {
  for (const CodeCase& c : kCodeCases) {
    // A fresh state keeps a colour, cursor or half-read code from reaching the next row. The reset
    // also undoes the fixture's own settings, so the ones these codes need are made again here.
    ResetDoorState(sim_);
    DoorState& d = Door();
    d.FossilPort = 0;
    d.SessionOpen = true;
    d.DoorDeviceInstalled = true;
    Set(d.ExitInfo, exit_info::StatusLinePage, 10);
    Set(d.ExitInfo, exit_info::TimeLimit, 30);
    Emulation(c.emu);
    // The attribute is set before the clear so that the screen starts blank in attribute 7 with
    // the cursor at 1,1, the base for the expected values.
    sim_.Console().text_attr = 7;
    sim_.Console().ClrScr();
    // Discards anything sent so far, so that Sent() below holds the bytes of this row alone.
    sim_.Line().TakeSent();
    for (const char* w : c.writes) {
      // A row with one write leaves the second pointer null, which is not a string that can be
      // written.
      if (w != nullptr) DoorWrite(w);
    }
    EXPECT_EQ(Sent(), c.sent) << c.what;
    EXPECT_EQ(Drawn(), c.drawn) << c.what;
    EXPECT_EQ(TextAttr(), c.attr) << c.what;
    EXPECT_EQ(sim_.Console().WhereX(), c.x) << c.what;
    EXPECT_EQ(sim_.Console().WhereY(), c.y) << c.what;
    // Rejected and completed codes alike must leave nothing held back, or the next text written
    // would be read as part of them.
    EXPECT_TRUE(d.CodeBuffer.empty()) << c.what;
  }
}

struct MacroCase {
  const char* what;
  const char* text;
  const char* sent;
};

TEST_F(DisplayCodes, MacrosAndControlCharacters) {
  // Literals such as "\x06" "a" are split because a hex escape takes in every hex digit after it:
  // "\x06a" would be the single byte 0x6A. No split is needed before W or q. The cases share one
  // session without a reset, so a macro left unfinished would spoil the next case.
  const MacroCase cases[] = {
      {"Ctrl-F a: the caller's name", "<\x06" "a>", "<Anna Bell>"},
      {"Ctrl-F W: the first name", "<\x06W>", "<Anna>"},
      {"Ctrl-K w: the node number", "<\x0bw>", "<01>"},
      {"Ctrl-F 7 inserts nothing", "<\x06" "7>", "<>"},
      {"unknown Ctrl-K letter swallowed", "<\x0bqz>", "<z>"},
      {"Ctrl-K ] 0 6 8: language text 68", "<\x0b]068>", "<YN= Continue? [Yes/no/=]>"},
      {"Ctrl-K G and S: the weekday", "\x0bG \x0bs", "Tuesday Tue"},
      {"Ctrl-K C without MsgInfo.Bbs", "<\x0b" "C\x0b" "D\x0b" "E>", "<000>"},
      {"Ctrl-K H without Users.Bbs", "<\x0bH>", "<0>"},
      {"Ctrl-X without command codes", "<\x18" "dir|>", "<dir|>"},
      {"Ctrl-Z", "<\x1a>", "<>"},
      {"Ctrl-G to the caller alone", "<\x07>", "<<07>>"},
      {"Ctrl-F # with group 0", "<\x06#>", "<>"},
  };
  for (const MacroCase& c : cases) {
    EXPECT_EQ(Gives(c.text), Visible(c.sent)) << c.what;
  }
  // Ctrl-G was sent to the caller in the loop above, yet it must neither ring the local bell nor
  // be drawn as a character.
  EXPECT_EQ(sim_.Console().TakeBells(), 0);
  EXPECT_EQ(sim_.Console().RowText(1).find('\x07'), std::string::npos);
}

TEST_F(DisplayCodes, ColourMacroSetsTheAttributeInEveryEmulation) {
  Emulation(Emu::Ansi);
  // The two characters after the bracket are hex digits, background then foreground: 1e is yellow
  // (14) on blue (1), hence 1;33 and 44.
  EXPECT_EQ(Gives("\x0b[1e"), "<1B>[1;33;44m");
  EXPECT_EQ(TextAttr(), 0x1E);
  Emulation(Emu::Plain);
  // Nothing is sent on a plain terminal, but the local attribute must still follow, unlike with
  // the "`A30:" code.
  EXPECT_EQ(Gives("\x0b[07"), "");
  EXPECT_EQ(TextAttr(), 0x07);
}

// The macro's progress is kept in the door state between writes. Gives drops what was sent earlier
// and returns only the output of the last write, so the value has to appear when the final
// character arrives.
TEST_F(DisplayCodes, MacroSplitOverWrites) {
  DoorWrite("\x0b");
  DoorWrite("]");
  DoorWrite("06");
  EXPECT_EQ(Gives("8"), "YN= Continue? [Yes/no/=]");
  DoorWrite("\x06");
  EXPECT_EQ(Gives("A"), "Anna Bell");
}

// An inserted value goes out as it is: a code or a macro inside it is not looked at.
TEST_F(DisplayCodes, InsertedValuesAreNotInterpretedAgain) {
  // The name holds a colour code and the macro that inserts the name itself. If it were read
  // again, the attribute would become 3 and the name would be inserted into itself.
  Set(Door().ExitInfo, exit_info::UserName, "`F3:Ann\x06" "A");
  EXPECT_EQ(Gives("\x06" "A!"), Visible("`F3:Ann\x06" "A!"));
  EXPECT_EQ(TextAttr(), 7);
  // The value ends in Ctrl-F and A, so a pending flag here would mean that its bytes had reached
  // the macro reader.
  EXPECT_FALSE(Door().UserMacroPending);
}

TEST_F(DisplayCodes, UserMacroValues) {
  ExitInfoImage& e = Door().ExitInfo;
  Set(e, exit_info::UserLocation, "Springfield");
  Set(e, exit_info::UserLastDate, "03-05-96");
  Set(e, exit_info::UserDateFormat, 1);
  e[exit_info::UserFlags.offset + 1] = 0xA0;
  Set(e, exit_info::UserElapsed, -4);
  Set(e, exit_info::UserCredit, 123456);
  Set(e, exit_info::UserAttributes, 0x08);
  Set(e, exit_info::UserAttributes2, 0x80);
  Set(e, exit_info::UserSex, 2);
  Set(e, exit_info::UserDefaultProtocol, 'Z');
  Set(e, exit_info::UserFileGroup, 4);
  const std::pair<char, const char*> cases[] = {
      {'B', "Springfield"}, {'C', "Unknown"}, {'F', "05-03-96 "}, {'I', "-----X-X"},
      {'L', "123456"},      {'U', "0"},       {'X', "ON "},       {'Y', "OFF"},
      {'(', "ON "},         {'2', "OFF"},     {'<', "DD-MM-YY"},  {'=', "OFF"},
      {'>', "Nobody"},      {'\'', "Female"}, {'!', "Z"},         {'*', "4"},
  };
  for (const auto& [key, value] : cases) {
    // The key is appended at run time, so digits such as '2' cannot be taken into the hex escape.
    EXPECT_EQ(Gives(std::string("\x06") + key), value) << key;
  }
  Set(e, exit_info::UserForwardTo, "Sysop");
  // "ON" is padded to the width of "OFF", so the blank before the name comes from the first macro.
  // With no forwarding name set, the same two macros gave "OFF" and "Nobody" above.
  EXPECT_EQ(Gives("\x06=\x06>"), "ON Sysop");
}

TEST_F(DisplayCodes, RatioMacrosNeverDivideByZero) {
  struct Case {
    std::int32_t downloads, uploads;
    const char* ratio;
  };
  // The results fit downloads / (uploads + 1): 10 and 1 give 10 / 2 = 5, and 7 and 0 give 7 / 1 =
  // 7. Uploads of -1 make the divisor zero, and the answer is 0. The last row divides the smallest
  // 32-bit value by -1; 2147483648 does not fit, so the largest value is shown.
  const Case cases[] = {
      {10, 1, "5"},
      {7, 0, "7"},
      {10, -1, "0"},
      {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), "0"},
      {std::numeric_limits<std::int32_t>::min(), -2, "2147483647"},
  };
  ExitInfoImage& e = Door().ExitInfo;
  for (const Case& c : cases) {
    // The counts and the K totals get the same numbers, so both ratio macros must give the same
    // answer for each case.
    Set(e, exit_info::UserDownloads, c.downloads);
    Set(e, exit_info::UserUploads, c.uploads);
    Set(e, exit_info::UserDownloadsK, c.downloads);
    Set(e, exit_info::UserUploadsK, c.uploads);
    EXPECT_EQ(Gives("\x06?"), c.ratio) << c.downloads << " / " << c.uploads;
    EXPECT_EQ(Gives("\x06@"), c.ratio) << c.downloads << " / " << c.uploads;
  }
}

}  // namespace
}  // namespace kovi
