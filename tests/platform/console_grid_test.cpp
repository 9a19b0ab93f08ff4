// The console grid's operations: window, cursor, writing with wrap and scroll inside the
// window, line insertion and deletion, clearing, and the attribute arithmetic.
#include "platform/console_grid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using platform::ConsoleGrid;

// A screen filled with dots, so that every cell an operation must not touch shows.
ConsoleGrid Dotted() {
  ConsoleGrid g;
  auto m = g.Memory();
  // Cells are pairs of character and attribute bytes, so stepping by two from index 0 changes the
  // characters and leaves the attributes as they were.
  for (std::size_t i = 0; i < m.size(); i += 2) m[i] = '.';
  return g;
}

// A screen row as expected: the text, then dots up to column 80.
std::string Row(std::string text) {
  // A longer text would be cut to 80 columns without notice, so expected rows must fit.
  text.resize(ConsoleGrid::kCols, '.');
  return text;
}

// Stands for screen columns 1 to 10, left of the windows that start at column 11.
const std::string kDots(10, '.');

struct RowExpect {
  // Counted from the top of the screen, unlike the cursor row in GridCase, which is relative to
  // the window.
  int y;
  std::string text;
};

struct GridCase {
  const char* name;
  void (*run)(ConsoleGrid&);
  // Rows that are not listed go unchecked, so a case also names neighbouring rows that must keep
  // their dots.
  std::vector<RowExpect> rows;
  int x, y;  // the cursor afterwards, in the window
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

const GridCase kCases[] = {
    {"cursor outside the window is ignored",
     [](ConsoleGrid& g) {
       g.SetWindow(11, 6, 20, 10);
       // The window is 10 by 5, so (3,2) holds and the next three moves each break one limit. The
       // A therefore lands at screen column 13, row 7.
       g.GotoXY(3, 2);
       g.GotoXY(11, 1);
       g.GotoXY(1, 6);
       g.GotoXY(0, 1);
       g.Write("A");
     },
     {{7, Row(kDots + "..A")}}, 4, 2},
    {"writing wraps at the window's right edge",
     [](ConsoleGrid& g) {
       g.SetWindow(11, 6, 15, 8);
       g.Write("abcdefg");
     },
     {{6, Row(kDots + "abcde")}, {7, Row(kDots + "fg")}, {8, Row("")}}, 3, 2},
    {"moving below the window scrolls the window alone",
     [](ConsoleGrid& g) {
       g.SetWindow(11, 6, 15, 7);
       // The tenth letter fills the last cell and scrolls at once, losing the row of a's. The new
       // bottom row is blanked with spaces, hence "cc" and three spaces rather than dots.
       g.Write("aaaaabbbbbcc");
     },
     {{5, Row("")}, {6, Row(kDots + "bbbbb")}, {7, Row(kDots + "cc   ")}, {8, Row("")}}, 3, 2},
    {"line feed at the bottom scrolls, carriage return goes to column 1",
     [](ConsoleGrid& g) {
       g.SetWindow(1, 1, 80, 2);
       // The second line feed has no carriage return, so the column stays at 3 and "ef" is drawn
       // in columns 3 and 4 of the fresh row.
       g.Write("ab\r\ncd\nef");
     },
     {{1, Row("cd")}, {2, Row("  ef" + std::string(76, ' '))}, {3, Row("")}},
     5, 2},
    {"the last cell of the screen scrolls the whole screen",
     [](ConsoleGrid& g) {
       g.GotoXY(80, 25);
       g.Write("Z");
     },
     {{24, Row(std::string(79, '.') + "Z")}, {25, std::string(80, ' ')}}, 1, 25},
    {"backspace stops at column 1",
     [](ConsoleGrid& g) {
       g.SetWindow(11, 6, 20, 10);
       g.GotoXY(1, 3);
       // The first two backspaces do nothing at column 1. The third steps back onto the b without
       // erasing it, and c then overwrites it.
       g.Write("\b\bab\bc");
     },
     {{8, Row(kDots + "ac")}}, 3, 3},
    {"a bell draws nothing",
     [](ConsoleGrid& g) { g.Write("\a"); }, {{1, Row("")}}, 1, 1},
    {"InsLine moves the rows below down within the window",
     [](ConsoleGrid& g) {
       g.SetWindow(11, 6, 15, 8);
       // Fourteen letters leave one dot in the third row; inserting at window row 2 pushes that
       // row out of the window.
       g.Write("11111222223333");
       g.GotoXY(2, 2);
       g.InsLine();
     },
     {{6, Row(kDots + "11111")}, {7, Row(kDots + "     ")}, {8, Row(kDots + "22222")}, {9, Row("")}},
     2, 2},
    {"DelLine moves the rows below up and blanks the bottom row",
     [](ConsoleGrid& g) {
       g.SetWindow(11, 6, 15, 8);
       // The dot left after the four 3s moves up with them, showing that whole cells are copied.
       g.Write("11111222223333");
       g.GotoXY(2, 2);
       g.DelLine();
     },
     {{6, Row(kDots + "11111")}, {7, Row(kDots + "3333.")}, {8, Row(kDots + "     ")}}, 2, 2},
    {"ClrEol clears to the window's right edge and keeps the cursor",
     [](ConsoleGrid& g) {
       g.SetWindow(11, 6, 20, 6);
       g.GotoXY(3, 1);
       g.ClrEol();
     },
     {{6, Row(kDots + "..        ")}}, 3, 1},
    {"ClrScr clears the window and homes the cursor",
     [](ConsoleGrid& g) {
       g.SetWindow(2, 2, 3, 3);
       // Leaves the home position first, so that the cursor check proves ClrScr moved it back.
       g.GotoXY(2, 2);
       g.ClrScr();
     },
     {{1, Row("")}, {2, Row(".  ")}, {3, Row(".  ")}, {4, Row("")}}, 1, 1},
};

// A test name from a case's description: its letters and digits.
std::string CaseName(const char* text) {
  std::string name;
  for (const char* p = text; *p != 0; ++p) {
    // GoogleTest does not accept spaces or punctuation in test names, and names must be unique, so
    // descriptions need to differ in their letters or digits. The cast keeps isalnum defined for
    // negative chars.
    if (std::isalnum(static_cast<unsigned char>(*p)) != 0) name += *p;
  }
  return name;
}

class GridCaseTest : public testing::TestWithParam<GridCase> {};

TEST_P(GridCaseTest, LeavesTheExpectedScreen) {
  const GridCase& c = GetParam();
  ConsoleGrid g = Dotted();
  c.run(g);
  for (const RowExpect& row : c.rows) EXPECT_EQ(g.RowText(row.y), row.text) << "row " << row.y;
  EXPECT_EQ(g.WhereX(), c.x);
  EXPECT_EQ(g.WhereY(), c.y);
}

INSTANTIATE_TEST_SUITE_P(Console, GridCaseTest, testing::ValuesIn(kCases),
                         [](const auto& test) { return CaseName(test.param.name); });

TEST(ConsoleGrid, StartsBlankInAttribute7WithTheCursorHome) {
  const ConsoleGrid g;
  EXPECT_EQ(g.RowText(1), std::string(80, ' '));
  EXPECT_EQ(g.AttrAt(80, 25), 7);
  EXPECT_EQ(g.text_attr, 7);
  EXPECT_EQ(g.WhereX(), 1);
  EXPECT_EQ(g.WhereY(), 1);
}

TEST(ConsoleGrid, RefusesBadWindowsAndKeepsTheOldOne) {
  struct Rect {
    int l, t, r, b;
  };
  // Right before left, bottom above top, then each screen edge passed by one.
  const Rect bad[] = {{10, 5, 9, 8}, {10, 5, 20, 4}, {0, 1, 80, 25}, {1, 0, 80, 25},
                      {1, 1, 81, 25}, {1, 1, 80, 26}};
  ConsoleGrid g;
  ASSERT_TRUE(g.SetWindow(5, 6, 70, 20));
  // Away from home, so a refused call that reset the cursor would be noticed.
  g.GotoXY(4, 3);
  for (const Rect& r : bad) {
    EXPECT_FALSE(g.SetWindow(r.l, r.t, r.r, r.b)) << r.l << "," << r.t << "," << r.r << "," << r.b;
    EXPECT_EQ(g.WindowLeft(), 5);
    EXPECT_EQ(g.WindowTop(), 6);
    EXPECT_EQ(g.WindowRight(), 70);
    EXPECT_EQ(g.WindowBottom(), 20);
    EXPECT_EQ(g.WhereX(), 4);
  }
  EXPECT_TRUE(g.SetWindow(7, 7, 7, 7));  // a single cell is a window
}

TEST(ConsoleGrid, DrawsInTextAttrAndCountsBells) {
  ConsoleGrid g;
  g.text_attr = 0x1E;
  g.Write("x\a\a");
  // The cursor is at column 2, since bells do not move it: cell 1 gets its attribute from Write
  // and cell 80 from ClrEol.
  g.ClrEol();
  EXPECT_EQ(g.AttrAt(1, 1), 0x1E);
  EXPECT_EQ(g.AttrAt(80, 1), 0x1E);
  EXPECT_EQ(g.AttrAt(1, 2), 7);
  EXPECT_EQ(g.TakeBells(), 2);
  // Taking the bells resets the count.
  EXPECT_EQ(g.TakeBells(), 0);
}

TEST(ConsoleGrid, AttributeOperationsFollowThePcConsole) {
  struct AttrCase {
    std::uint8_t before;
    void (*op)(ConsoleGrid&);
    std::uint8_t after;
  };
  // The low four bits are the text colour, the next three the background and the top bit blink.
  // TextBackground(4) on 0x9E keeps blink (0x80) and colour (0x0E) and sets 0x40, giving 0xCE.
  const AttrCase cases[] = {
      {0x17, [](ConsoleGrid& g) { g.TextColor(14); }, 0x1E},
      {0x17, [](ConsoleGrid& g) { g.TextColor(4 + 16); }, 0x94},   // + Blink
      {0x9E, [](ConsoleGrid& g) { g.TextColor(2); }, 0x12},        // blink goes
      {0x1E, [](ConsoleGrid& g) { g.TextColor(0x8F); }, 0x9F},     // 128 + 15
      {0x9E, [](ConsoleGrid& g) { g.TextBackground(4); }, 0xCE},
      {0x9E, [](ConsoleGrid& g) { g.TextBackground(9); }, 0x9E},   // background 0 to 7 only
      {0x1E, [](ConsoleGrid& g) { g.LowVideo(); }, 0x16},
      {0x16, [](ConsoleGrid& g) { g.HighVideo(); }, 0x1E},
  };
  for (const AttrCase& c : cases) {
    ConsoleGrid g;
    g.text_attr = c.before;
    c.op(g);
    // Printed as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(g.text_attr, c.after) << "from " << int{c.before};
  }
}

}  // namespace
