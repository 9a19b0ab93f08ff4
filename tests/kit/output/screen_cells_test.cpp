// Inserting and deleting a cell on the cursor row, at every kind of place on it (the
// first column, inside, the last two) and in a window that does not start at column 1:
// every cell of the screen, character and attribute, against the row moved a cell at a
// time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/output/screen_cells.h"
#include "kit/session/door_state.h"
#include "tests/kit/output/emulation_rig.h"

namespace kovi {
namespace {

using testing::EmulationRig;
using Cells = std::vector<std::uint8_t>;

constexpr int kCols = platform::ConsoleGrid::kCols;

// Every cell different: a letter for its column, an attribute for its row and column.
void FillDistinct(platform::ConsoleGrid& screen) {
  auto memory = screen.Memory();
  for (int y = 1; y <= platform::ConsoleGrid::kRows; ++y) {
    for (int x = 1; x <= kCols; ++x) {
      auto at = static_cast<std::size_t>((y - 1) * kCols * 2 + (x - 1) * 2);
      memory[at] = static_cast<std::uint8_t>('A' + (x + y) % 26);
      memory[at + 1] = static_cast<std::uint8_t>(x + 3 * y);
    }
  }
}

Cells CellsOf(platform::ConsoleGrid& screen) {
  auto memory = screen.Memory();
  return {memory.begin(), memory.end()};
}

std::size_t At(int x, int y) { return static_cast<std::size_t>((y - 1) * kCols * 2 + (x - 1) * 2); }

TEST(ScreenCells, InsertAndDeleteMoveTheRestOfTheCursorRowByOneCell) {
  struct Window {
    int left, top;
  };
  for (const Window window : {Window{1, 1}, Window{11, 3}}) {
    for (const int screen_x : {window.left, window.left + 1, 40, kCols - 1, kCols}) {
      for (const bool insert : {true, false}) {
        SCOPED_TRACE(std::string(insert ? "insert" : "delete") + " at column " + std::to_string(screen_x) +
                     ", window from column " + std::to_string(window.left));
        EmulationRig rig;
        platform::ConsoleGrid& screen = rig.Screen();
        screen.SetWindow(window.left, window.top, kCols, 23);
        FillDistinct(screen);
        const int screen_y = window.top + 4;
        screen.GotoXY(screen_x - window.left + 1, 5);
        Door().RemoteAttr = 0x5A;
        Cells expected = CellsOf(screen);
        if (insert) {
          for (int x = kCols; x > screen_x; --x) {
            expected[At(x, screen_y)] = expected[At(x - 1, screen_y)];
            expected[At(x, screen_y) + 1] = expected[At(x - 1, screen_y) + 1];
          }
          InsertCell();
        } else {
          for (int x = screen_x; x < kCols; ++x) {
            expected[At(x, screen_y)] = expected[At(x + 1, screen_y)];
            expected[At(x, screen_y) + 1] = expected[At(x + 1, screen_y) + 1];
          }
          expected[At(kCols, screen_y)] = ' ';
          expected[At(kCols, screen_y) + 1] = 0x5A;
          DeleteCell();
        }
        EXPECT_EQ(CellsOf(screen), expected);
        EXPECT_EQ(screen.WhereX(), screen_x - window.left + 1);
        EXPECT_EQ(screen.WhereY(), 5);
      }
    }
  }
}

}  // namespace
}  // namespace kovi
