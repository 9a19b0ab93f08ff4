// Cell-level screen work for the local emulation. Inserting, deleting and filling write
// the two-byte cells of video memory directly (character, then attribute), which leaves
// the cursor alone and never touches the status line below the window; scrolling a
// rectangle borrows the console's own window for the duration.
#include "kit/output/screen_cells.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"

namespace kovi {
namespace {

constexpr int kColumns = platform::ConsoleGrid::kCols;
constexpr std::uint8_t kSpace = ' ';

std::span<std::uint8_t, platform::ConsoleGrid::kBytes> Cells() {
  return Host().VideoMemory(Door().VideoSegment);
}

// Byte offset of a cell, screen row and column counted from 1.
std::size_t CellAt(int column, int row) {
  return static_cast<std::size_t>(row - 1) * kColumns * 2 + static_cast<std::size_t>(column - 1) * 2;
}

void PutCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
  auto cells = Cells();
  cells[CellAt(column, row)] = ch;
  cells[CellAt(column, row) + 1] = attr;
}

// The cursor in screen coordinates.
int CursorColumn() { return LocalScreen().WindowLeft() + LocalScreen().WhereX() - 1; }
int CursorRow() { return LocalScreen().WindowTop() + LocalScreen().WhereY() - 1; }

std::uint8_t AtLeastOne(std::uint8_t v) { return std::max<std::uint8_t>(v, 1); }

}  // namespace

int LastUsableRow() { return Get(Door().ExitInfo, exit_info::StatusLinePage) == 10 ? 25 : 23; }

// The cells from the cursor to column 79 move one to the right, in one move; column 80's
// falls off the row.
void InsertCell() {
  const int column = CursorColumn();
  if (column >= kColumns) return;
  std::uint8_t* const at = &Cells()[CellAt(column, CursorRow())];
  std::memmove(at + 2, at, static_cast<std::size_t>(kColumns - column) * 2);
}

// The cells after the cursor move one to the left, in one move, over the cursor's.
void DeleteCell() {
  const int column = CursorColumn();
  const int row = CursorRow();
  if (column < kColumns) {
    std::uint8_t* const at = &Cells()[CellAt(column, row)];
    std::memmove(at, at + 2, static_cast<std::size_t>(kColumns - column) * 2);
  }
  PutCell(kColumns, row, kSpace, Door().RemoteAttr);
}

void AvatarFillArea(std::uint8_t attr, char ch, std::uint8_t rows, std::uint8_t columns) {
  Door().RemoteAttr = attr;
  TextAttr() = attr;
  const int left = CursorColumn();
  const int top = CursorRow();
  const int right = std::min(left + columns - 1, kColumns);
  const int bottom = std::min(top + rows - 1, LastUsableRow());
  const auto cells = Cells();  // taken once for the whole block
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      cells[CellAt(column, row)] = static_cast<std::uint8_t>(ch);
      cells[CellAt(column, row) + 1] = attr;
    }
  }
}

void AvatarClearArea(std::uint8_t attr, std::uint8_t rows, std::uint8_t columns) {
  AvatarFillArea(static_cast<std::uint8_t>(attr & 0x7F), ' ', rows, columns);
}

void AvatarScroll(ScrollWay way, ScrollArea area) {
  const auto last_row = static_cast<std::uint8_t>(LastUsableRow());
  const std::uint8_t c1 = std::min<std::uint8_t>(AtLeastOne(area.c1), kColumns);
  const std::uint8_t c2 = std::min<std::uint8_t>(AtLeastOne(area.c2), kColumns);
  const std::uint8_t r1 = std::min(AtLeastOne(area.r1), last_row);
  const std::uint8_t r2 = std::min(AtLeastOne(area.r2), last_row);

  platform::ConsoleGrid& screen = LocalScreen();
  const int left = screen.WindowLeft(), top = screen.WindowTop();
  const int right = screen.WindowRight(), bottom = screen.WindowBottom();
  const int x = screen.WhereX(), y = screen.WhereY();
  // Corners out of order make no rectangle: the command does nothing locally.
  if (!screen.SetWindow(c1, r1, c2, r2)) return;

  // Beyond the rectangle's height every further line only scrolls blanks.
  const int height = r2 - r1 + 1;
  const int lines = std::min<int>(area.lines, height);
  if (area.lines == 0) screen.ClrScr();
  if (way == ScrollWay::Up) {
    screen.GotoXY(1, height);
    for (int i = 0; i < lines; ++i) LocalConsoleWrite("\n");
  } else {
    screen.GotoXY(1, 1);
    for (int i = 0; i < lines; ++i) screen.InsLine();
  }
  screen.SetWindow(left, top, right, bottom);
  screen.GotoXY(x, y);
}

}  // namespace kovi
