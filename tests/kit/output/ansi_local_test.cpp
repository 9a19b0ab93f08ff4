// The local ANSI emulation, driven through the door's text output: the caller gets every
// byte as it was written; the local console draws the text and carries out the sequences.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "tests/kit/output/emulation_rig.h"

namespace kovi {
namespace {

using testing::EmulationRig;
using testing::Visible;

const std::string kEsc = "\x1b";

struct CursorCase {
  int x, y;           // where the cursor starts
  std::string bytes;  // written in one write
  int ex, ey;         // where it ends
  std::string drawn;  // what is left on the screen
};

TEST(AnsiLocal, MovesTheCursorAndDrawsNothingOfTheSequence) {
  const CursorCase cases[] = {
      {1, 1, kEsc + "[5;10H", 10, 5, ""},
      {30, 12, kEsc + "[H", 1, 1, ""},
      {30, 12, kEsc + "[;7H", 7, 1, ""},
      {30, 12, kEsc + "[3;4f", 4, 3, ""},
      {30, 12, kEsc + "[0;0H", 1, 1, ""},
      {30, 12, kEsc + "[26;81H", 30, 12, ""},  // outside the window: no move
      {10, 5, kEsc + "[99A", 10, 5, ""},
      {10, 5, kEsc + "[5A", 10, 5, ""},
      {10, 5, kEsc + "[4A", 10, 1, ""},
      {10, 5, kEsc + "[A", 10, 4, ""},
      {10, 5, kEsc + "[0A", 10, 5, ""},  // an explicit 0 moves nothing
      {10, 23, kEsc + "[2B", 10, 25, ""},
      {10, 23, kEsc + "[3B", 10, 23, ""},
      {75, 5, kEsc + "[5C", 80, 5, ""},
      {75, 5, kEsc + "[6C", 75, 5, ""},
      {10, 5, kEsc + "[9D", 1, 5, ""},
      {10, 5, kEsc + "[10D", 10, 5, ""},
      {10, 5, kEsc + "[255D", 10, 5, ""},
      {1, 1, kEsc + "[3;4H" + kEsc + "[s" + kEsc + "[10;20H" + kEsc + "[u", 4, 3, ""},
      {1, 1, kEsc + "[9;9" + kEsc + "[2;3H", 3, 2, ""},  // an escape starts the sequence again
      {1, 1, kEsc + "[?7h", 3, 1, "7h"},                 // a private sequence ends at "?"
      {1, 1, kEsc + "[6n" + kEsc + "[4h" + kEsc + "[2@x", 2, 1, "x"},  // ignored, never drawn
      {1, 1, kEsc + "[256m", 2, 1, "m"},                                // ends at the 6, not drawn
      {1, 1, kEsc + "[5;10Hab", 12, 5, "ab"},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(Visible(c.bytes));
    EmulationRig rig;
    rig.Screen().GotoXY(c.x, c.y);
    DoorWrite(c.bytes);
    EXPECT_EQ(rig.Screen().WhereX(), c.ex);
    EXPECT_EQ(rig.Screen().WhereY(), c.ey);
    EXPECT_EQ(rig.Drawn(), c.drawn);
    EXPECT_EQ(rig.Sent(), Visible(c.bytes));
    EXPECT_FALSE(Door().EscActive);
  }
}

struct ColourCase {
  std::uint8_t attr;    // TextAttr before
  std::uint8_t remote;  // RemoteAttr before
  std::string bytes;
  std::uint8_t expected;
};

TEST(AnsiLocal, ColourSequencesSetTextAttrAndTheCallersColour) {
  const ColourCase cases[] = {
      {0x07, 0x07, kEsc + "[1;33;44m", 0x1E},
      {0x1E, 0x1E, kEsc + "[m", 0x07},
      {0x1E, 0x1E, kEsc + "[0;5m", 0x87},
      {0x9C, 0x9C, kEsc + "[37m", 0x9F},  // intensity, blink and background stay
      {0x07, 0x07, kEsc + "[41m", 0x47},
      {0x8E, 0x8E, kEsc + "[2m", 0x86},
      {0x8E, 0x8E, kEsc + "[22m", 0x86},
      {0x9E, 0x9E, kEsc + "[4m", 0x11},
      {0x9E, 0x9E, kEsc + "[7m", 0x70},
      {0x9E, 0x9E, kEsc + "[8m", 0x00},
      {0x9E, 0x9E, kEsc + "[24m", 0x17},
      {0x9E, 0x9E, kEsc + "[27m", 0x07},
      {0x97, 0x0C, kEsc + "[25m", 0x1C},   // foreground and intensity as the caller had them
      {0x1E, 0x1E, kEsc + "[255m", 0x1E},  // accepted, and means nothing
      {0x1E, 0x1E, kEsc + "[3;6;99m", 0x1E},
      {0x07, 0x07, kEsc + "[1" + kEsc + "[32m", 0x02},  // the restarted sequence alone counts
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(Visible(c.bytes));
    EmulationRig rig;
    TextAttr() = c.attr;
    Door().RemoteAttr = c.remote;
    DoorWrite(c.bytes);
    EXPECT_EQ(TextAttr(), c.expected);
    EXPECT_EQ(Door().RemoteAttr, c.expected);
    EXPECT_EQ(rig.Drawn(), "");
  }
}

TEST(AnsiLocal, AParameterAbove255EndsTheSequenceAndLeavesTheColour) {
  EmulationRig rig;
  TextAttr() = 0x1E;
  Door().RemoteAttr = 0x1E;
  DoorWrite(kEsc + "[256m");
  EXPECT_EQ(TextAttr(), 0x1E);
  EXPECT_EQ(rig.Screen().RowText(1).substr(0, 2), "m ");
  EXPECT_EQ(rig.Screen().AttrAt(1, 1), 0x1E);
}

struct LinesCase {
  int y;  // the cursor row
  std::string bytes;
  std::string column;  // column 1 afterwards, rows 1 to 25
};

TEST(AnsiLocal, ClearsInsertsAndDeletesLines) {
  const std::string all = "abcdefghijklmnopqrstuvwxy";
  const LinesCase cases[] = {
      {12, kEsc + "[2J", std::string(25, ' ')},
      {12, kEsc + "[J", all},
      {12, kEsc + "[0J", all},
      {12, kEsc + "[1J", all},
      {5, kEsc + "[3L", "abcd   efghijklmnopqrstuv"},
      {5, kEsc + "[L", "abcd efghijklmnopqrstuvwx"},
      {5, kEsc + "[0L", all},
      {5, kEsc + "[2M", "abcdghijklmnopqrstuvwxy  "},
      {5, kEsc + "[M", "abcdfghijklmnopqrstuvwxy "},
      {5, kEsc + "[0M", all},
      {5, kEsc + "[255L", "abcd" + std::string(21, ' ')},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(Visible(c.bytes));
    EmulationRig rig;
    rig.FillRows();
    rig.Screen().GotoXY(1, c.y);
    DoorWrite(c.bytes);
    EXPECT_EQ(rig.Column(1), c.column);
  }
}

TEST(AnsiLocal, ClearWindowHomesTheCursorAndSparesTheStatusLine) {
  EmulationRig rig(0);
  rig.FillRows();
  rig.Screen().GotoXY(30, 12);
  TextAttr() = 0x5D;
  DoorWrite(kEsc + "[2J");
  EXPECT_EQ(rig.Column(1).substr(0, 23), std::string(23, ' '));
  EXPECT_EQ(rig.Screen().AttrAt(80, 23), 0x5D);
  // Whatever the status line shows there, the clear has not reached it.
  for (int x = 1; x <= 80; ++x) EXPECT_NE(rig.Screen().AttrAt(x, 24), 0x5D);
  EXPECT_EQ(rig.Screen().WhereX(), 1);
  EXPECT_EQ(rig.Screen().WhereY(), 1);
}

TEST(AnsiLocal, ClearToEndOfLineWhateverTheParameter) {
  for (const std::string& bytes : {kEsc + "[K", kEsc + "[1K", kEsc + "[2K"}) {
    SCOPED_TRACE(Visible(bytes));
    EmulationRig rig;
    rig.FillRows();
    rig.Screen().GotoXY(5, 3);
    DoorWrite(bytes);
    EXPECT_EQ(rig.Screen().RowText(3), "cccc" + std::string(76, ' '));
    EXPECT_EQ(rig.Screen().RowText(4), std::string(80, 'd'));
    EXPECT_EQ(rig.Screen().WhereX(), 5);
  }
}

// The reader's state lives in the door state, so a sequence may arrive in any pieces.
TEST(AnsiLocal, ASequenceSplitAcrossWritesIsCarriedOut) {
  EmulationRig rig;
  for (const std::string& piece : {kEsc, std::string("[1"), std::string("2;"), std::string("3"), std::string("4H")}) {
    DoorWrite(piece);
  }
  EXPECT_EQ(rig.Screen().WhereX(), 34);
  EXPECT_EQ(rig.Screen().WhereY(), 12);
  DoorWrite(kEsc + "[1;3");
  DoorWrite("1mx");
  EXPECT_EQ(TextAttr(), 0x0C);
  EXPECT_EQ(rig.Drawn(), "x");
}

// A hundred parameters are held; the semicolon that would open a 101st ends the sequence
// without carrying it out, and what follows is text.
TEST(AnsiLocal, ASequenceWithMoreThanAHundredParametersEndsAtTheExcessSeparator) {
  struct Case {
    int separators;
    std::uint8_t attr;
    std::string drawn;
  };
  for (const Case& c : {Case{98, 0x0F, ""}, Case{99, 0x0F, ""}, Case{100, 0x07, "1m"}, Case{101, 0x07, "0;1m"}}) {
    SCOPED_TRACE(c.separators);
    EmulationRig rig;
    std::string bytes = kEsc + "[";
    for (int i = 0; i < c.separators; ++i) bytes += "0;";
    DoorWrite(bytes + "1m");
    EXPECT_EQ(TextAttr(), c.attr);
    EXPECT_EQ(rig.Drawn(), c.drawn);
    EXPECT_LE(Door().AnsiParamCount, 100);
  }
}

// What a write leaves behind: every cell, the cursor, the colours, the caller's bytes,
// whether a sequence is still being read and the parameters read so far.
struct Outcome {
  std::string cells;
  int x, y;
  std::uint8_t attr, remote;
  std::string sent;
  bool esc_active;
  std::uint8_t param_count;
  std::array<std::uint8_t, kAnsiParamSlots> params;
  bool operator==(const Outcome&) const = default;
};

Outcome Observe(EmulationRig& rig) {
  const auto memory = rig.Screen().Memory();
  return {std::string(memory.begin(), memory.end()),
          rig.Screen().WhereX(),
          rig.Screen().WhereY(),
          TextAttr(),
          Door().RemoteAttr,
          rig.Sent(),
          Door().EscActive,
          Door().AnsiParamCount,
          Door().AnsiParams};
}

// "ESC [", `count` parameters cycling through the given ones, then `end`.
std::string Sequence(int count, const std::vector<std::string>& params, char end) {
  std::string bytes = kEsc + "[";
  for (int i = 0; i < count; ++i) bytes += (i == 0 ? "" : ";") + params[static_cast<std::size_t>(i) % params.size()];
  return bytes + end;
}

// Text and sequences of every kind, split into two writes at each position, or written
// a byte at a time, leave the same screen as one write: the sequence being read, its
// parameters and where the text was cut are carried over between writes. The window is
// the one above a status line, and the text scrolls it.
TEST(AnsiLocal, AWriteSplitAnywhereLeavesTheSameScreen) {
  std::string text = kEsc + "[2J" + kEsc + "[1;33;44mcolour" + kEsc + "[5;10Hat" + kEsc + "[3Cright" + kEsc +
                     "[2Dleft\a\bback\r\n" + kEsc + "[s" + kEsc + "[20;70Hwraps at the edge" + kEsc + "[u" + kEsc +
                     "[K" + kEsc + "[9;9" + kEsc + "[2;3Hrestart" + kEsc + "[256mbig" + kEsc + "[?7h" + kEsc +
                     "[m" + kEsc + "[2L" + kEsc + "[M" + kEsc + "5;3H" + kEsc + "[0;5;37m";
  // Parameters at their limits and past them, empty ones, many of them (where a whole
  // sequence in one write is read at once and where it is not), and a sequence without
  // "[" that carries out the parameters the last one left.
  text += kEsc + "[255;0255;25;1;46mx" + kEsc + "[;;33mx" + kEsc + "[;m" + kEsc + "[1;2560mx" + kEsc +
          "[999Hx" + kEsc + "m" + kEsc + "[24;80H" + kEsc + "[B" + kEsc + "[1;44m" + kEsc + "m\a\a";
  for (int count : {15, 16, 17, 101}) {
    text += Sequence(count, {"1", "255", "31", "", "45", "5", "7", "0", "25", "22"}, 'm') + "p" +
            Sequence(count, {"3", "", "12"}, 'H') + "q" + kEsc + "[s" + Sequence(count, {"2"}, 'C') + "r" + kEsc +
            "[u" + Sequence(count, {"1"}, 'L') + Sequence(count, {"2"}, 'J') + kEsc + "m";
  }
  // A long sequence's parameters are cleared by the next "[", however the next is read.
  text += Sequence(16, {"4"}, 'm') + kEsc + "[5m";
  for (int i = 0; i < 26; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += kEsc + "[";
  struct Case {
    const char* name;
    bool insert;  // AVATAR insert mode
  };
  for (const Case& c : {Case{"insert off", false}, Case{"insert on", true}}) {
    SCOPED_TRACE(c.name);
    auto run = [&](auto write) {
      EmulationRig rig(1);
      Door().AvatarInsert = c.insert;
      write();
      return Observe(rig);
    };
    const Outcome whole = run([&] { DoorWrite(text); });
    EXPECT_TRUE(whole.esc_active);
    EXPECT_EQ(run([&] {
                for (char ch : text) DoorWrite(std::string(1, ch));
              }),
              whole)
        << "a byte at a time";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      const Outcome split = run([&] {
        DoorWrite(text.substr(0, cut));
        DoorWrite(text.substr(cut));
      });
      ASSERT_EQ(split, whole) << "cut before byte " << cut << " of " << Visible(text);
    }
  }
}

TEST(AnsiLocal, InsertModePushesTheRowRightForDrawnCharactersOnly) {
  EmulationRig rig;
  DoorWrite(std::string(78, '.') + "yz");
  rig.Screen().GotoXY(1, 1);
  Door().AvatarInsert = true;
  DoorWrite("ab\x08\tc");
  // The tab is drawn as its glyph but, like backspace, pushes nothing.
  EXPECT_EQ(rig.Screen().RowText(1), "a\tc" + std::string(77, '.'));
}

}  // namespace
}  // namespace kovi
