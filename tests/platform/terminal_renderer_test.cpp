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

// A terminal smaller than the console: the rows and columns that fit, a notice on its
// last row, and the whole screen again once the terminal is large enough.
struct SmallTerminal {
  const char* name;
  platform::TerminalSize size;
  int rows_shown;
  int cols_shown;
};

void PrintTo(const SmallTerminal& c, std::ostream* os) { *os << c.name; }

class RendererOnSmallTerminal : public ::testing::TestWithParam<SmallTerminal> {};

TEST_P(RendererOnSmallTerminal, ShowsANoticeAndRedrawsWhenItGrows) {
  const SmallTerminal& c = GetParam();
  ConsoleGrid g;
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) SetCell(g, x, y, 'a');
  }
  SetCell(g, 80, 25, 'Z');  // the status line's last cell
  g.GotoXY(80, 25);
  TerminalRenderer r;
  const std::string frame = r.Frame(g, true, false, c.size);
  const std::string notice = "Terminal " + std::to_string(c.size.cols) + "x" + std::to_string(c.size.rows) +
                             " is too small for the 80x25 console: enlarge it to see every row";
  const std::string shown_notice = notice.substr(0, static_cast<std::size_t>(c.size.cols));
  // A terminal as wide as the console shows the notice whole.
  if (c.size.cols >= 80) {
    EXPECT_EQ(shown_notice, notice);
  }
  EXPECT_NE(frame.find("\x1b[" + std::to_string(c.size.rows) + "H\x1b[0;30;47m" + shown_notice), std::string::npos)
      << frame.substr(0, 200);
  EXPECT_EQ(frame.find('Z'), std::string::npos);
  EXPECT_EQ(PrintedCharacters(frame),
            static_cast<std::size_t>(c.rows_shown * c.cols_shown) + shown_notice.size());
  // The cursor waits at the last cell the terminal shows of the grid.
  EXPECT_TRUE(frame.ends_with("\x1b[" + std::to_string(c.rows_shown) + ";" + std::to_string(c.cols_shown) +
                              "H\x1b[?25h"))
      << frame.substr(frame.size() - 40);

  SetCell(g, 80, 25, 'Y');  // a change the terminal cannot show sends nothing
  EXPECT_EQ(r.Frame(g, true, false, c.size), "");

  const std::string grown = r.Frame(g, true, false, {25, 80});
  EXPECT_TRUE(grown.starts_with("\x1b[0m\x1b[2J")) << grown.substr(0, 40);
  EXPECT_EQ(PrintedCharacters(grown), 2000u);
  EXPECT_NE(grown.find('Y'), std::string::npos);
  EXPECT_EQ(grown.find("too small"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererOnSmallTerminal,
                         ::testing::Values(SmallTerminal{"OneRowShort", {24, 80}, 23, 80},
                                           SmallTerminal{"WideAndShort", {20, 132}, 19, 80},
                                           SmallTerminal{"Narrow", {30, 60}, 25, 60},
                                           SmallTerminal{"Tiny", {10, 20}, 9, 20}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TerminalRenderer, ALargerOrUnknownTerminalShowsTheWholeScreen) {
  for (platform::TerminalSize size : {platform::TerminalSize{}, platform::TerminalSize{25, 80},
                                      platform::TerminalSize{50, 132}}) {
    ConsoleGrid g;
    TerminalRenderer r;
    const std::string frame = r.Frame(g, true, false, size);
    EXPECT_EQ(PrintedCharacters(frame), 2000u) << size.rows << "x" << size.cols;
    EXPECT_EQ(frame.find("too small"), std::string::npos);
    EXPECT_EQ(r.Frame(g, true, false, size), "");
  }
}

}  // namespace
