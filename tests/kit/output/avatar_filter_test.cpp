// The AVATAR filter, driven through the door's text output: each complete command is
// carried out on the local console and reaches the caller as it came (the clear screen
// with attribute 3 in front, the repeat pattern as its expanded text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "tests/kit/output/emulation_rig.h"

namespace kovi {
namespace {

using testing::EmulationRig;
using testing::Visible;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

struct CommandCase {
  int x, y;  // the cursor before
  std::string bytes;
  std::string sent;   // what the caller receives
  std::string drawn;  // what the local screen shows
  int ex, ey;
  std::uint8_t attr;  // TextAttr and RemoteAttr afterwards (both start at 7)
};

TEST(AvatarFilter, CarriesOutEachCommandAndPassesItOn) {
  const std::string pattern = Bytes({0x16, 0x19, 0x02, '-', '=', 0x03});
  const CommandCase cases[] = {
      {1, 1, Bytes({0x16, 0x01, 0x8F}), Bytes({0x16, 0x01, 0x8F}), "", 1, 1, 0x0F},  // blink stripped
      {1, 1, Bytes({0x16, 0x02}), Bytes({0x16, 0x02}), "", 1, 1, 0x87},
      {1, 1, Bytes({0x16, 0x08, 0x05, 0x0A}), Bytes({0x16, 0x08, 0x05, 0x0A}), "", 10, 5, 0x07},
      {1, 1, Bytes({0x16, 0x08, 0x1A, 0x0A}), Bytes({0x16, 0x08, 0x1A, 0x0A}), "", 1, 1, 0x07},  // row 26
      {10, 5, Bytes({0x16, 0x03}), Bytes({0x16, 0x03}), "", 10, 4, 0x07},
      {10, 5, Bytes({0x16, 0x04}), Bytes({0x16, 0x04}), "", 10, 6, 0x07},
      {10, 5, Bytes({0x16, 0x05}), Bytes({0x16, 0x05}), "", 9, 5, 0x07},
      {10, 5, Bytes({0x16, 0x06}), Bytes({0x16, 0x06}), "", 11, 5, 0x07},
      {1, 1, Bytes({0x16, 0x03, 0x16, 0x05}), Bytes({0x16, 0x03, 0x16, 0x05}), "", 1, 1, 0x07},
      {80, 25, Bytes({0x16, 0x04, 0x16, 0x06}), Bytes({0x16, 0x04, 0x16, 0x06}), "", 80, 25, 0x07},
      {1, 1, Bytes({0x19, 'A', 0x05}), Bytes({0x19, 'A', 0x05}), "AAAAA", 6, 1, 0x07},
      {1, 1, Bytes({0x19, 'A', 0x00}), Bytes({0x19, 'A', 0x00}), "", 1, 1, 0x07},
      {1, 1, pattern, "-=-=-=", "-=-=-=", 7, 1, 0x07},
      {1, 1, Bytes({0x16, 0x19, 0x02, '-', '=', 0x00}), "", "", 1, 1, 0x07},
      {1, 1, Bytes({0x16, 0x1F}), Bytes({0x16, 0x1F}), Visible(Bytes({0x16, 0x1F})), 3, 1, 0x07},
      // The second Ctrl-V of an unknown pair is text too, and starts no command.
      {1, 1, Bytes({0x16, 0x16, 'A'}), Bytes({0x16, 0x16, 'A'}), Visible(Bytes({0x16, 0x16, 'A'})), 4, 1, 0x07},
      // An unfinished command waits for its last byte: nothing is sent or drawn yet.
      {1, 1, Bytes({0x16, 0x08, 0x05}), "", "", 1, 1, 0x07},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(Visible(c.bytes));
    EmulationRig rig;
    rig.Screen().GotoXY(c.x, c.y);
    DoorWrite(c.bytes);
    EXPECT_EQ(rig.Sent(), Visible(c.sent));
    EXPECT_EQ(rig.Drawn(), c.drawn);
    EXPECT_EQ(rig.Screen().WhereX(), c.ex);
    EXPECT_EQ(rig.Screen().WhereY(), c.ey);
    EXPECT_EQ(TextAttr(), c.attr);
    EXPECT_EQ(Door().RemoteAttr, c.attr);
  }
}

TEST(AvatarFilter, FormFeedClearsInCyanAndGivesTheCallerTheAttributeFirst) {
  EmulationRig rig;
  rig.FillRows();
  rig.Screen().GotoXY(30, 12);
  TextAttr() = 0x1E;
  Door().RemoteAttr = 0x1E;
  Door().AvatarInsert = true;
  DoorWrite("\x0c");
  EXPECT_EQ(rig.Sent(), Visible("\x16\x01\x03\x0c"));
  EXPECT_EQ(rig.Drawn(), "");
  EXPECT_EQ(rig.Screen().AttrAt(80, 25), 3);
  EXPECT_EQ(TextAttr(), 3);
  EXPECT_EQ(Door().RemoteAttr, 3);
  EXPECT_EQ(rig.Screen().WhereX(), 1);
  EXPECT_EQ(rig.Screen().WhereY(), 1);
  EXPECT_FALSE(Door().AvatarInsert);
}

struct AreaCase {
  std::uint8_t status_page;
  int x, y;  // the cursor, which the command leaves where it is
  std::string bytes;
  char ch;                       // the character the area is filled with
  int left, top, right, bottom;  // the cells holding it afterwards (count 0: none)
  int count;
  std::uint8_t attr;  // of those cells, and TextAttr and RemoteAttr after
};

// The block whose corners are the first and last cells holding `ch`, and how many do.
struct Block {
  int left = 81, top = 26, right = 0, bottom = 0, count = 0;
};
Block BlockOf(EmulationRig& rig, char ch) {
  Block b;
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      if (rig.Screen().CharAt(x, y) != static_cast<std::uint8_t>(ch)) continue;
      b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y), b.count + 1};
    }
  }
  return b;
}

TEST(AvatarFilter, FillsAndClearsAreasCutAtTheScreenEdgeAndTheStatusLine) {
  const AreaCase cases[] = {
      {10, 1, 1, Bytes({0x16, 0x0D, 0x8F, '*', 0x02, 0x03}), '*', 1, 1, 3, 2, 6, 0x8F},
      {10, 70, 3, Bytes({0x16, 0x0D, 0x1E, '*', 0x02, 0x14}), '*', 70, 3, 80, 4, 22, 0x1E},
      {0, 1, 20, Bytes({0x16, 0x0D, 0x1E, '*', 0x0A, 0x03}), '*', 1, 20, 3, 23, 12, 0x1E},
      {10, 1, 20, Bytes({0x16, 0x0D, 0x1E, '*', 0x0A, 0x03}), '*', 1, 20, 3, 25, 18, 0x1E},
      {10, 80, 25, Bytes({0x16, 0x0D, 0x1E, '*', 0xFF, 0xFF}), '*', 80, 25, 80, 25, 1, 0x1E},
      {10, 5, 5, Bytes({0x16, 0x0D, 0x1E, '*', 0x00, 0x05}), '*', 0, 0, 0, 0, 0, 0x1E},
      {10, 5, 5, Bytes({0x16, 0x0D, 0x1E, '*', 0x05, 0x00}), '*', 0, 0, 0, 0, 0, 0x1E},
      {10, 10, 10, Bytes({0x16, 0x0C, 0x9E, 0x03, 0x04}), ' ', 10, 10, 13, 12, 12, 0x1E},  // no blink
      {10, 75, 3, Bytes({0x16, 0x07}), ' ', 75, 3, 80, 3, 6, 0x07},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(Visible(c.bytes));
    EmulationRig rig(c.status_page);
    rig.FillRows();
    rig.Screen().GotoXY(c.x, c.y);
    DoorWrite(c.bytes);
    const Block b = BlockOf(rig, c.ch);
    EXPECT_EQ(b.count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(b.left, c.left);
      EXPECT_EQ(b.top, c.top);
      EXPECT_EQ(b.right, c.right);
      EXPECT_EQ(b.bottom, c.bottom);
      EXPECT_EQ(rig.Screen().AttrAt(c.right, c.bottom), c.attr);
    }
    EXPECT_EQ(TextAttr(), c.attr);
    EXPECT_EQ(Door().RemoteAttr, c.attr);
    EXPECT_EQ(rig.Screen().WhereX(), c.x);
    EXPECT_EQ(rig.Screen().WhereY(), c.y);
    EXPECT_EQ(rig.Sent(), Visible(c.bytes));
  }
}

struct ScrollCase {
  std::uint8_t status_page;
  std::string bytes;   // 16 0A (up) or 16 0B (down), lines, r1, c1, r2, c2
  int x;               // the screen column looked at
  std::string column;  // its characters from row 1 down, as far as given
};

TEST(AvatarFilter, ScrollsARectangleAndKeepsTheWindowAndCursor) {
  const std::string all = "abcdefghijklmnopqrstuvwxy";
  const ScrollCase cases[] = {
      {10, Bytes({0x16, 0x0A, 1, 2, 1, 4, 80}), 1, "acd efghijklmnopqrstuvwxy"},
      {10, Bytes({0x16, 0x0B, 1, 2, 1, 4, 80}), 1, "a bcefghijklmnopqrstuvwxy"},
      {10, Bytes({0x16, 0x0A, 0, 2, 1, 4, 80}), 1, "a   efghijklmnopqrstuvwxy"},  // 0 lines clears
      {10, Bytes({0x16, 0x0B, 9, 2, 1, 4, 80}), 1, "a   efghijklmnopqrstuvwxy"},
      {10, Bytes({0x16, 0x0A, 1, 0, 0, 3, 80}), 1, "bc defghijklmnopqrstuvwxy"},    // 0 counts as 1
      {10, Bytes({0x16, 0x0A, 1, 24, 1, 99, 99}), 1, "abcdefghijklmnopqrstuvwy "},  // capped at 25, 80
      {0, Bytes({0x16, 0x0A, 1, 22, 1, 99, 80}), 1, "abcdefghijklmnopqrstuw "},     // capped at 23
      {10, Bytes({0x16, 0x0A, 1, 2, 2, 4, 80}), 1, all},                           // column 1 is outside
      {10, Bytes({0x16, 0x0A, 1, 2, 2, 4, 80}), 2, "acd efghijklmnopqrstuvwxy"},
      {10, Bytes({0x16, 0x0A, 1, 5, 1, 2, 80}), 1, all},   // rows out of order: nothing happens
      {10, Bytes({0x16, 0x0A, 1, 2, 80, 4, 1}), 80, all},  // columns out of order
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(Visible(c.bytes));
    EmulationRig rig(c.status_page);
    const int bottom = rig.Screen().WindowBottom();
    rig.FillRows();
    rig.Screen().GotoXY(10, 12);
    DoorWrite(c.bytes);
    EXPECT_EQ(rig.Column(c.x).substr(0, c.column.size()), c.column);
    EXPECT_EQ(rig.Screen().WindowTop(), 1);
    EXPECT_EQ(rig.Screen().WindowLeft(), 1);
    EXPECT_EQ(rig.Screen().WindowRight(), 80);
    EXPECT_EQ(rig.Screen().WindowBottom(), bottom);
    EXPECT_EQ(rig.Screen().WhereX(), 10);
    EXPECT_EQ(rig.Screen().WhereY(), 12);
    EXPECT_EQ(rig.Sent(), Visible(c.bytes));
  }
}

TEST(AvatarFilter, DeleteCharacterPullsTheRowLeftAndBlanksColumn80InTheCallersColour) {
  EmulationRig rig;
  DoorWrite("abcdef");
  Door().RemoteAttr = 0x4E;
  rig.Screen().GotoXY(2, 1);
  DoorWrite(Bytes({0x16, 0x0E}));
  EXPECT_EQ(rig.Screen().RowText(1), "acdef" + std::string(75, ' '));
  EXPECT_EQ(rig.Screen().AttrAt(80, 1), 0x4E);
  EXPECT_EQ(rig.Screen().WhereX(), 2);
}

TEST(AvatarFilter, InsertModePushesTheRowUntilTheNextCommand) {
  EmulationRig rig;
  DoorWrite("abcdef\r" + Bytes({0x16, 0x09}) + "XY");
  EXPECT_EQ(rig.Screen().RowText(1).substr(0, 9), "XYabcdef ");
  EXPECT_TRUE(Door().AvatarInsert);
  DoorWrite(Bytes({0x16, 0x02}) + "Z");  // blink on ends insert mode
  EXPECT_FALSE(Door().AvatarInsert);
  EXPECT_EQ(rig.Screen().RowText(1).substr(0, 9), "XYZbcdef ");
  EXPECT_EQ(rig.Screen().AttrAt(3, 1), 0x87);
}

TEST(AvatarFilter, EveryCommandButInsertAndTheRepeatsEndsInsertMode) {
  struct Case {
    std::string bytes;
    bool insert;
  };
  const Case cases[] = {
      {Bytes({0x16, 0x09}), true},
      {Bytes({0x19, 'x', 0x03}), true},
      {Bytes({0x16, 0x19, 0x01, 'x', 0x02}), true},
      {Bytes({0x16, 0x1F}), true},  // no command
      {Bytes({0x0C}), false},
      {Bytes({0x16, 0x01, 0x1E}), false},
      {Bytes({0x16, 0x03}), false},
      {Bytes({0x16, 0x07}), false},
      {Bytes({0x16, 0x08, 0x02, 0x02}), false},
      {Bytes({0x16, 0x0A, 0x01, 0x01, 0x01, 0x02, 0x02}), false},
      {Bytes({0x16, 0x0C, 0x07, 0x01, 0x01}), false},
      {Bytes({0x16, 0x0D, 0x07, '#', 0x01, 0x01}), false},
      {Bytes({0x16, 0x0E}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Visible(c.bytes));
    EmulationRig rig;
    Door().AvatarInsert = true;
    DoorWrite(c.bytes);
    EXPECT_EQ(Door().AvatarInsert, c.insert);
  }
}

// Nothing resets the collection at the end of a write.
TEST(AvatarFilter, ACommandSplitAcrossWritesIsCollectedToTheEnd) {
  EmulationRig rig;
  rig.Screen().GotoXY(4, 4);
  for (const std::string& piece : {Bytes({0x16}), Bytes({0x0D, 0x1E}), Bytes({'*', 0x02})}) {
    DoorWrite(piece);
    EXPECT_EQ(rig.Sent(), "");
  }
  DoorWrite(Bytes({0x02}) + "ok");
  EXPECT_EQ(rig.Sent(), Visible(Bytes({0x16, 0x0D, 0x1E, '*', 0x02, 0x02}) + "ok"));
  EXPECT_EQ(rig.Drawn(), "ok**");
  EXPECT_EQ(rig.Screen().AttrAt(4, 4), 0x1E);
}

// A pattern of up to 251 bytes fits the collection with its four other bytes; a longer
// one cannot, so its first three bytes go on as text at once and the rest follows as it
// comes: the caller gets every byte unchanged, the local screen shows them as text.
TEST(AvatarFilter, APatternTooLongToCollectGoesOnAsText) {
  struct Case {
    int length;
    std::string sent;   // empty: the bytes as written
    int pattern_cells;  // cells showing the pattern character
  };
  // The last byte is the count of a pattern that completes: twice. Where the pattern
  // cannot be collected it goes on as text (0x02 is no control character of the text).
  for (const Case& c : {Case{251, std::string(502, 'p'), 502}, Case{252, "", 252}, Case{255, "", 255}}) {
    SCOPED_TRACE(c.length);
    EmulationRig rig;
    const std::string bytes = Bytes({0x16, 0x19, c.length}) + std::string(static_cast<std::size_t>(c.length), 'p') + "\x02";
    DoorWrite(bytes);
    EXPECT_EQ(rig.Sent(), Visible(c.sent.empty() ? bytes : c.sent));
    EXPECT_EQ(BlockOf(rig, 'p').count, c.pattern_cells);
    EXPECT_TRUE(Door().AvatarBuffer.empty());
  }
}

// A pattern inside a pattern's text is not expanded. Without that rule the seven bytes
// of the second case rebuild their own command from the copies they write, and each
// expansion would start the next one without end.
TEST(AvatarFilter, APatternWithinAPatternIsNotExpanded) {
  {
    EmulationRig rig;
    DoorWrite(Bytes({0x16, 0x19, 0x05, 0x16, 0x19, 0x01, 'A', 0x03, 0x02}));
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_EQ(rig.Drawn(), "");
  }
  {
    EmulationRig rig;
    DoorWrite(Bytes({0x16, 0x19, 0x03, 0x16, 0x19, 0x03, 0x16}));
    EXPECT_FALSE(Door().AvatarPatternActive);
  }
}

}  // namespace
}  // namespace kovi
