// The terminal renderer as a diff: a full first frame, then only changed cells with short
// cursor moves and only the SGR attributes that changed.
#include "platform/real/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ConsoleGrid;
using platform::TerminalRenderer;

void SetCell(ConsoleGrid& g, int x, int y, char c, std::uint8_t attr = 7) {
  const auto at = static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2);
  g.Memory()[at] = static_cast<std::uint8_t>(c);
  g.Memory()[at + 1] = attr;
}

// The characters a frame prints, without its control sequences, counted in code points.
std::size_t PrintedCharacters(const std::string& frame) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const auto c = static_cast<unsigned char>(frame[i]);
    if (c == 0x1b) {
      ++i;  // ESC [ parameters final
      while (i + 1 < frame.size() && !(frame[i + 1] >= 0x40 && frame[i + 1] <= 0x7e)) ++i;
      ++i;
    } else if (c >= 0x20 && (c & 0xC0) != 0x80) {
      ++count;
    }
  }
  return count;
}

TEST(TerminalRenderer, FirstFrameClearsAndDrawsEveryCell) {
  ConsoleGrid g;
  g.Write("Hello \x84\xdb");
  TerminalRenderer r;
  const std::string frame = r.Frame(g, true);
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[2J\x1b[H\x1b[0;37;40mHello \xc3\xa4\xe2\x96\x88", 0), 0u);
  EXPECT_EQ(PrintedCharacters(frame), 2000u);
  EXPECT_NE(frame.find("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(r.Frame(g, true), "");  // nothing changed
}

TEST(TerminalRenderer, SendsOnlyTheChangedCellWithAShortMove) {
  ConsoleGrid g;
  TerminalRenderer r;
  r.Frame(g, true);
  SetCell(g, 10, 5, 'X');
  EXPECT_EQ(r.Frame(g, true), "\x1b[5;10HX\x1b[H");
}

TEST(TerminalRenderer, ChoosesTheCheapestMoves) {
  ConsoleGrid g;
  g.GotoXY(1, 3);
  TerminalRenderer r;
  r.Frame(g, true);
  SetCell(g, 1, 3, 'X');
  EXPECT_EQ(r.Frame(g, true), "X\r");  // drawn at the cursor, then back to column 1
  SetCell(g, 1, 4, 'Y');
  SetCell(g, 3, 4, 'Z');
  // Down by a line feed (the output is raw), the one unchanged cell between drawn again
  // rather than moved over, then back to the cursor.
  EXPECT_EQ(r.Frame(g, true), "\nY Z\x1b[3H");
  g.GotoXY(4, 3);
  SetCell(g, 6, 3, 'W');
  EXPECT_EQ(r.Frame(g, true), "\x1b[5CW\b\b\b");
}

TEST(TerminalRenderer, SendsOnlyTheAttributesThatChanged) {
  struct AttrCase {
    std::uint8_t from, to;
    const char* sgr;
  };
  const AttrCase cases[] = {
      {0x07, 0x17, "44"},     // background blue
      {0x07, 0x0F, "97"},     // intensity: bright white
      {0x07, 0x01, "34"},     // PC blue is ANSI 4
      {0x07, 0x4E, "93;41"},  // yellow (bright brown) on red
      {0x07, 0x87, "5"},      // blink
      {0x87, 0x07, "25"},     // blink off
      {0x1F, 0x17, "37"},     // intensity off
  };
  for (const AttrCase& c : cases) {
    ConsoleGrid g;
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) SetCell(g, x, y, ' ', c.from);
    }
    TerminalRenderer r;
    r.Frame(g, true);
    SetCell(g, 1, 1, 'a', c.to);
    EXPECT_EQ(r.Frame(g, true), std::string("\x1b[") + c.sgr + "ma\r") << int{c.from} << " to " << int{c.to};
  }
}

TEST(TerminalRenderer, ShowsAndHidesTheCursorAndRingsTheBell) {
  ConsoleGrid g;
  TerminalRenderer r;
  r.Frame(g, true);
  EXPECT_EQ(r.Frame(g, false), "\x1b[?25l");
  EXPECT_EQ(r.Frame(g, false, true), "\a");
  EXPECT_EQ(r.Frame(g, true), "\x1b[?25h");
}

TEST(TerminalRenderer, FollowsTheCursorIntoTheWindow) {
  ConsoleGrid g;
  TerminalRenderer r;
  r.Frame(g, true);
  g.SetWindow(11, 6, 30, 10);
  g.GotoXY(2, 3);
  EXPECT_EQ(r.Frame(g, true), "\x1b[8;12H");
}

TEST(TerminalRenderer, RedrawsEverythingAfterInvalidate) {
  ConsoleGrid g;
  TerminalRenderer r;
  r.Frame(g, true);
  r.Invalidate();
  const std::string frame = r.Frame(g, true);
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_EQ(PrintedCharacters(frame), 2000u);
}

}  // namespace
