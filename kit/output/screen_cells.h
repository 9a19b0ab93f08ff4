// The screen operations of the local emulation that act on the text cells themselves
// rather than through the console's character output: inserting and deleting a cell on
// the cursor row, filling and clearing a block below the cursor, and scrolling a
// rectangle of the screen.
#pragma once

#include <cstdint>

namespace kovi {

// The last screen row that emulated output may reach: 25, or 23 while a status line
// holds the two rows below.
int LastUsableRow();

// On the cursor row, the cells from the cursor column to column 79 move one cell right
// (column 80 is lost); the cell under the cursor keeps its content.
void InsertCell();
// On the cursor row, the cells after the cursor move one cell left; column 80 becomes a
// space in RemoteAttr.
void DeleteCell();

// Fills the block of `rows` by `columns` cells whose top-left corner is the cursor with
// `ch` in `attr`, cut at column 80 and at the last usable row; the cursor stays.
// TextAttr and RemoteAttr become `attr`.
void AvatarFillArea(std::uint8_t attr, char ch, std::uint8_t rows, std::uint8_t columns);
// The same block filled with spaces; blink is not possible here.
void AvatarClearArea(std::uint8_t attr, std::uint8_t rows, std::uint8_t columns);

// The rectangle of the screen from (c1, r1) to (c2, r2) scrolled by `lines` (0 clears it),
// new lines in TextAttr. The window and the cursor are left as they were.
struct ScrollArea {
  std::uint8_t lines, r1, c1, r2, c2;
};
enum class ScrollWay : std::uint8_t { Up, Down };
void AvatarScroll(ScrollWay way, ScrollArea area);

}  // namespace kovi
