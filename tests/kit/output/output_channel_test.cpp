// The output channel: the exact bytes a caller's terminal gets for colours, cursor moves,
// clearing and repeats in each emulation, and what happens on the local console.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/output/output_channel.h"
#include "kit/output/text_device.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "platform/sim/sim_line.h"
#include "platform/sim/sim_platform.h"
#include "tests/kit/output/emulation_rig.h"

namespace kovi {
namespace {

// Mostly runs tables of cases against a simulated platform: each sets the emulation and the
// starting state its call depends on, makes one call, then compares the bytes taken from the line
// and, where they matter, Door(), TextAttr() and the console grid. That state is shared and
// outlasts a case. AvatarInsert is raised before the call wherever it is checked, because the rule
// under test is that it drops when AVATAR bytes go out and stays up otherwise.
enum class Emu : std::uint8_t { Plain, Ansi, Avatar, Both };

using ::kovi::testing::Visible;  // control bytes as <hex>, so that a failing case shows them

// An open session with a caller on a simulated line, the door text device installed and
// no status line, unless a case says otherwise.
class OutputChannel : public ::testing::Test {
 protected:
  // The reset comes first, so that the port, the open flag and the page are set on fresh state.
  // Page 10 leaves all 25 rows to the cursor; with page 0 the last row is 23.
  OutputChannel() : sim_("/tmp") {
    ResetDoorState(sim_);
    sim_.SetDriver(&line_);
    Door().FossilPort = 0;
    Door().SessionOpen = true;
    InstallDoorDevice();
    StatusPage(10);
  }
  static void Emulation(Emu e) {
    Door().AnsiMode = e == Emu::Ansi || e == Emu::Both;
    Door().AvatarMode = e == Emu::Avatar || e == Emu::Both;
  }
  static void StatusPage(std::uint8_t page) { Set(Door().ExitInfo, exit_info::StatusLinePage, page); }
  // Takes the bytes away as it reads them: a second call in the same test sees only what went out
  // after the first.
  std::string Sent() { return Visible(line_.TakeSent()); }
  platform::ConsoleGrid& Screen() { return sim_.Console(); }

  // Declared before the platform, which is given its address, so it is destroyed after the
  // platform.
  platform::SimLine line_;
  platform::SimPlatform sim_;
};

TEST_F(OutputChannel, SyncColorSendsOnlyWhatChanged) {
  struct Case {
    Emu emu;
    std::uint8_t from, to;
    std::string sent;
  };
  // An attribute holds the foreground in bits 0 to 2, intensity in bit 3, the background in bits 4
  // to 6 and blink in bit 7. From 07 to 1F only intensity (1) and the blue background (44) differ.
  // Switching intensity or blink off takes a reset (0), after which whatever differs from 07 is
  // sent again. The AVATAR attribute command carries no blink bit: 9E goes out as 1E, then the
  // blink command.
  const Case cases[] = {
      {Emu::Ansi, 0x07, 0x0E, "\x1b[1;33m"},
      {Emu::Ansi, 0x07, 0x1F, "\x1b[1;44m"},
      {Emu::Ansi, 0x0F, 0x07, "\x1b[0m"},
      {Emu::Ansi, 0x07, 0x84, "\x1b[5;31m"},
      {Emu::Ansi, 0x70, 0x07, "\x1b[37;40m"},
      {Emu::Ansi, 0x1E, 0x0E, "\x1b[40m"},
      {Emu::Ansi, 0x0E, 0x06, "\x1b[0;33m"},
      {Emu::Ansi, 0x8F, 0x0F, "\x1b[0;1m"},  // blink off: reset, then intensity again
      {Emu::Ansi, 0x07, 0x23, "\x1b[36;42m"},
      {Emu::Ansi, 0x1E, 0x1E, ""},
      {Emu::Avatar, 0x07, 0x87, "\x16\x02"},
      {Emu::Avatar, 0x87, 0x07, "\x16\x01\x07"},
      {Emu::Avatar, 0x07, 0x9E, "\x16\x01\x1e\x16\x02"},
      {Emu::Avatar, 0x07, 0x0E, "\x16\x01\x0e"},
      {Emu::Avatar, 0x07, 0x07, ""},
      {Emu::Both, 0x07, 0x0E, "\x16\x01\x0e"},  // AVATAR wins over ANSI
      {Emu::Plain, 0x07, 0x0E, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Visible(c.sent));
    Emulation(c.emu);
    Door().RemoteAttr = c.from;
    TextAttr() = c.to;
    Door().AvatarInsert = true;
    SyncColor();
    EXPECT_EQ(Sent(), Visible(c.sent));
    // A plain terminal's colour is not known to have changed.
    EXPECT_EQ(Door().RemoteAttr, c.emu == Emu::Plain ? c.from : c.to);
    bool avatar_sent = (c.emu == Emu::Avatar || c.emu == Emu::Both) && !c.sent.empty();
    EXPECT_EQ(Door().AvatarInsert, !avatar_sent);
  }
}

TEST_F(OutputChannel, AttributeOperationsSendTheChange) {
  struct Case {
    const char* name;
    void (*op)();
    Emu emu;
    bool open;
    std::uint8_t start, attr;
    std::string sent;
  };
  // Colour 20 is 16 + 4: the 16 becomes the blink bit and the 4 red, over the background already
  // set, so 17 turns into 94. Going back to 4 drops blink, which needs a reset, so red and the
  // blue background are sent anew. Background 9 is cut to its low three bits, 1.
  const Case cases[] = {
      {"colour 20", [] { DoorTextColor(20); }, Emu::Ansi, true, 0x17, 0x94, "\x1b[5;31m"},
      {"colour 4 after 20", [] { DoorTextColor(4); }, Emu::Ansi, true, 0x94, 0x14, "\x1b[0;31;44m"},
      {"colour 14", [] { DoorTextColor(14); }, Emu::Avatar, true, 0x17, 0x1E, "\x16\x01\x1e"},
      {"colour unchanged", [] { DoorTextColor(7); }, Emu::Ansi, true, 0x07, 0x07, ""},
      {"background 9", [] { DoorTextBackground(9); }, Emu::Ansi, true, 0x8E, 0x9E, "\x1b[44m"},
      {"low video", [] { DoorLowVideo(); }, Emu::Ansi, true, 0x0F, 0x07, "\x1b[0m"},
      {"high video", [] { DoorHighVideo(); }, Emu::Ansi, true, 0x07, 0x0F, "\x1b[1m"},
      {"plain", [] { DoorTextColor(14); }, Emu::Plain, true, 0x07, 0x0E, ""},
      {"not open", [] { DoorTextColor(14); }, Emu::Ansi, false, 0x07, 0x0E, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Emulation(c.emu);
    Door().SessionOpen = c.open;
    TextAttr() = c.start;
    Door().RemoteAttr = c.start;
    c.op();
    EXPECT_EQ(TextAttr(), c.attr);
    EXPECT_EQ(Sent(), Visible(c.sent));
    // Without an open session or an emulation the caller's terminal hears nothing, so RemoteAttr
    // keeps the start value although TextAttr has moved on.
    bool synced = c.open && c.emu != Emu::Plain;
    EXPECT_EQ(Door().RemoteAttr, synced ? c.attr : c.start);
  }
}

TEST_F(OutputChannel, GotoXYSendsTheCheapestMove) {
  struct Case {
    Emu emu;
    bool open;
    std::uint8_t page;  // status-line page; below 10 the status line is shown
    int fx, fy;
    std::uint8_t x, y;
    std::string sent;
    int ex, ey;
  };
  // In ANSI the shortest sequence wins: 5,5 to 5,6 takes four bytes as a step down but six as a
  // full position. A row or column of 1 is left out of a position, hence ;7H for 7,1. AVATAR has
  // two-byte codes for a single step and otherwise sends the row, then the column. In plain text
  // 10,5 to 4,7 is two line ends, which return to column 1, and three spaces.
  const Case cases[] = {
      {Emu::Ansi, true, 10, 5, 5, 5, 6, "\x1b[1B", 5, 6},
      {Emu::Ansi, true, 10, 1, 2, 1, 1, "\x1b[H", 1, 1},
      {Emu::Ansi, true, 10, 40, 10, 1, 10, "\x1b[10H", 1, 10},
      {Emu::Ansi, true, 10, 1, 10, 1, 20, "\x1b[20H", 1, 20},  // tie: the earlier form
      {Emu::Ansi, true, 10, 1, 5, 1, 1, "\x1b[H", 1, 1},
      {Emu::Ansi, true, 10, 20, 7, 25, 7, "\x1b[5C", 25, 7},
      {Emu::Ansi, true, 10, 30, 7, 25, 7, "\x1b[5D", 25, 7},
      {Emu::Ansi, true, 10, 9, 20, 9, 8, "\x1b[12A", 9, 8},
      {Emu::Ansi, true, 10, 10, 5, 7, 1, "\x1b[;7H", 7, 1},
      {Emu::Ansi, true, 10, 3, 4, 10, 12, "\x1b[12;10H", 10, 12},
      {Emu::Ansi, true, 10, 5, 5, 5, 5, "", 5, 5},
      {Emu::Ansi, true, 0, 1, 1, 10, 24, "\x1b[23;10H", 10, 23},
      {Emu::Ansi, true, 10, 1, 1, 10, 24, "\x1b[24;10H", 10, 24},
      {Emu::Ansi, true, 10, 1, 1, 10, 30, "\x1b[25;10H", 10, 25},
      {Emu::Ansi, true, 10, 1, 3, 95, 3, "\x1b[79C", 80, 3},
      {Emu::Ansi, true, 10, 80, 3, 95, 3, "", 80, 3},  // capped onto the cursor
      {Emu::Avatar, true, 10, 10, 10, 10, 11, "\x16\x04", 10, 11},
      {Emu::Avatar, true, 10, 10, 10, 10, 9, "\x16\x03", 10, 9},
      {Emu::Avatar, true, 10, 10, 10, 11, 10, "\x16\x06", 11, 10},
      {Emu::Avatar, true, 10, 10, 10, 9, 10, "\x16\x05", 9, 10},
      {Emu::Avatar, true, 10, 10, 10, 12, 10, "\x16\x08\x0a\x0c", 12, 10},
      {Emu::Avatar, true, 10, 10, 10, 11, 11, "\x16\x08\x0b\x0b", 11, 11},
      {Emu::Avatar, true, 0, 1, 1, 10, 24, "\x16\x08\x17\x0a", 10, 23},
      {Emu::Both, true, 10, 10, 10, 10, 11, "\x16\x04", 10, 11},
      {Emu::Avatar, true, 10, 10, 10, 10, 10, "", 10, 10},
      {Emu::Plain, true, 10, 10, 5, 3, 5, "\x08\x08\x08\x08\x08\x08\x08", 3, 5},
      {Emu::Plain, true, 10, 1, 5, 1, 3, "", 1, 5},  // no way up
      {Emu::Plain, true, 10, 10, 5, 2, 3, "\x08\x08\x08\x08\x08\x08\x08\x08", 2, 5},
      {Emu::Plain, true, 10, 10, 5, 4, 7, "\r\n\r\n   ", 4, 7},
      {Emu::Plain, true, 10, 3, 5, 6, 5, "   ", 6, 5},
      {Emu::Plain, true, 10, 10, 5, 10, 5, "", 10, 5},
      {Emu::Plain, true, 10, 3, 5, 0, 5, "\x08\x08\x08", 1, 5},  // column 0: as far as column 1
      {Emu::Plain, true, 0, 1, 22, 1, 24, "\r\n", 1, 23},
      {Emu::Ansi, false, 0, 1, 1, 10, 24, "", 10, 24},  // not open: no cap, local only
      {Emu::Ansi, false, 10, 4, 4, 95, 3, "", 4, 4},    // outside the screen: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.fx << "," << c.fy << ") to (" << int{c.x} << ","
                                    << int{c.y} << ") " << Visible(c.sent));
    Emulation(c.emu);
    Door().SessionOpen = c.open;
    StatusPage(c.page);
    // Moves the local console directly, so setting up the start position sends nothing.
    Screen().GotoXY(c.fx, c.fy);
    Door().AvatarInsert = true;
    DoorGotoXY(c.x, c.y);
    EXPECT_EQ(Sent(), Visible(c.sent));
    EXPECT_EQ(DoorWhereX(), c.ex);
    EXPECT_EQ(DoorWhereY(), c.ey);
    bool avatar_sent = (c.emu == Emu::Avatar || c.emu == Emu::Both) && !c.sent.empty();
    EXPECT_EQ(Door().AvatarInsert, !avatar_sent);
  }
}

TEST_F(OutputChannel, ClrScrClearsBothSidesInCyan) {
  struct Case {
    Emu emu;
    bool open;
    std::string sent;
    std::uint8_t attr;  // TextAttr, and the attribute the window is filled with
  };
  // A colon is shown, backed over, blanked with a space and backed over again, so the cursor ends
  // where it began.
  const std::string rubout = ":\x08 \x08";
  // An open session changes to attribute 3, cyan on black, before it clears. From 1E that drops
  // intensity, so ANSI needs a reset and then 36; the reset has already made the background black.
  // With no open session only the local window is cleared, in the colour already set.
  const Case cases[] = {
      {Emu::Ansi, true, rubout + "\x1b[0;36m\x1b[2J\x1b[H", 3},
      {Emu::Avatar, true, rubout + "\x16\x01\x03\x0c", 3},
      {Emu::Both, true, rubout + "\x16\x01\x03\x0c", 3},
      {Emu::Plain, true, rubout + "\x16\x01\x03\x0c", 3},
      {Emu::Ansi, false, "", 0x1E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Visible(c.sent));
    Emulation(c.emu);
    Door().SessionOpen = c.open;
    Door().AvatarInsert = true;
    TextAttr() = 0x1E;
    Door().RemoteAttr = 0x1E;
    Screen().GotoXY(1, 1);
    Screen().Write("some text");
    Screen().GotoXY(30, 12);
    DoorClrScr();
    EXPECT_EQ(Sent(), Visible(c.sent));
    EXPECT_EQ(TextAttr(), c.attr);
    EXPECT_EQ(Door().RemoteAttr, c.attr);
    EXPECT_EQ(Screen().CharAt(1, 1), ' ');
    EXPECT_EQ(Screen().AttrAt(1, 1), c.attr);
    EXPECT_EQ(Screen().AttrAt(80, 25), c.attr);
    EXPECT_EQ(DoorWhereX(), 1);
    EXPECT_EQ(DoorWhereY(), 1);
    // Plain is among the cases that lose the flag, because it is sent the AVATAR clear too; the
    // ANSI cases, open or not, keep it.
    EXPECT_EQ(Door().AvatarInsert, c.emu == Emu::Ansi);
  }
}

TEST_F(OutputChannel, ClrEolClearsToTheLineEnd) {
  struct Case {
    Emu emu;
    bool open;
    int from_x;
    std::string sent;
    int ex;
  };
  // In plain text five spaces carry the cursor from column 75 to 80; a sixth would wrap to the
  // next row, so none is sent for column 80.
  const Case cases[] = {
      {Emu::Avatar, true, 20, "\x16\x07", 20},
      {Emu::Both, true, 20, "\x16\x07", 20},
      {Emu::Ansi, true, 20, "\x1b[K", 20},
      {Emu::Plain, true, 75, "     ", 80},  // spaces to column 80, and the cursor stays there
      {Emu::Plain, true, 80, "", 80},
      {Emu::Ansi, false, 20, "", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Visible(c.sent));
    Emulation(c.emu);
    Door().SessionOpen = c.open;
    Door().AvatarInsert = true;
    Screen().GotoXY(1, 6);
    Screen().Write(std::string(80, 'x'));  // wraps to row 7
    Screen().GotoXY(c.from_x, 6);
    DoorClrEol();
    EXPECT_EQ(Sent(), Visible(c.sent));
    // The local row is blank up to and including column 80: from column 75 that leaves 74
    // characters and 6 spaces.
    EXPECT_EQ(Screen().RowText(6), std::string(c.from_x - 1, 'x') + std::string(81 - c.from_x, ' '));
    EXPECT_EQ(DoorWhereX(), c.ex);
    EXPECT_EQ(DoorWhereY(), 6);
    bool avatar = c.emu == Emu::Avatar || c.emu == Emu::Both;
    EXPECT_EQ(Door().AvatarInsert, !avatar);
  }
}

TEST_F(OutputChannel, RepeatCharUsesTheAvatarCodeFromThree) {
  struct Case {
    Emu emu;
    std::uint8_t count;
    std::string sent;
  };
  // The code takes three bytes, 19, the character and the count, so a run of two is shorter
  // written out. The count is a single byte: 200 goes out as C8.
  const Case cases[] = {
      {Emu::Avatar, 2, "--"},
      {Emu::Avatar, 3, "\x19-\x03"},
      {Emu::Avatar, 200, "\x19-\xc8"},
      {Emu::Avatar, 0, ""},
      {Emu::Ansi, 3, "---"},
      {Emu::Plain, 5, "-----"},
      {Emu::Plain, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Visible(c.sent));
    Emulation(c.emu);
    DoorRepeatChar('-', c.count);
    EXPECT_EQ(Sent(), Visible(c.sent));
  }
}

// In plain mode the cursor moves by writing; in a window smaller than the target the
// written characters wrap or scroll instead, and the move stops rather than run forever.
TEST_F(OutputChannel, PlainMovesEndInASmallWindow) {
  Emulation(Emu::Plain);
  ASSERT_TRUE(Screen().SetWindow(1, 1, 40, 10));
  Screen().GotoXY(5, 9);
  // From row 9 the first line end reaches row 10, the window's last; the second scrolls and leaves
  // the row at 10, so the move gives up on row 20 and goes on with four spaces to column 5.
  DoorGotoXY(5, 20);
  EXPECT_EQ(Sent(), Visible("\r\n\r\n    "));
  EXPECT_EQ(DoorWhereY(), 10);

  // The window is 40 wide, so three spaces from column 38 run past its edge to column 1 of row 5;
  // the clear stops there instead of writing on towards column 80.
  Screen().GotoXY(38, 4);
  DoorClrEol();
  EXPECT_EQ(Sent(), Visible("   "));  // the third space wraps to the next row
  EXPECT_EQ(DoorWhereX(), 1);
  EXPECT_EQ(DoorWhereY(), 5);
}

}  // namespace
}  // namespace kovi
