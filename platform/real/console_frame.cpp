/*
 * Turns a console grid into one fixed-size message and back. Of() takes a snapshot, Encode() lays
 * it out as bytes, Decode() reads them in the same order or gives nothing, and ShowOn() puts the
 * result on a grid. A change to the layout has to be made in Encode() and Decode() together.
 */
#include "platform/real/console_frame.h"

#include <algorithm>

namespace platform {

ConsoleFrame ConsoleFrame::Of(const ConsoleGrid& grid, bool cursor_visible, int bells) {
  ConsoleFrame f;
  std::copy(grid.Memory().begin(), grid.Memory().end(), f.cells.begin());
  // The cursor is kept in screen columns: 3 in a window that starts at column 5 becomes 7.
  f.cursor_x = static_cast<std::uint8_t>(grid.WindowLeft() + grid.WhereX() - 1);
  f.cursor_y = static_cast<std::uint8_t>(grid.WindowTop() + grid.WhereY() - 1);
  f.cursor_visible = cursor_visible;
  // 300 bells go out as 255; the cast alone would make them 44.
  f.bells = static_cast<std::uint8_t>(std::min(bells, 255));
  return f;
}

std::string ConsoleFrame::Encode() const {
  std::string m;
  m.reserve(kSize);
  m.push_back(static_cast<char>(kTag));
  m.append(reinterpret_cast<const char*>(cells.data()), cells.size());
  m.push_back(static_cast<char>(cursor_x));
  m.push_back(static_cast<char>(cursor_y));
  m.push_back(static_cast<char>(cursor_visible ? 1 : 0));
  m.push_back(static_cast<char>(bells));
  return m;
}

std::optional<ConsoleFrame> ConsoleFrame::Decode(std::string_view m) {
  // The exact size is checked first because the reads below index without further checks.
  if (m.size() != kSize || static_cast<std::uint8_t>(m[0]) != kTag) return std::nullopt;
  ConsoleFrame f;
  std::copy_n(m.begin() + 1, f.cells.size(), reinterpret_cast<char*>(f.cells.data()));
  std::size_t at = 1 + f.cells.size();
  f.cursor_x = static_cast<std::uint8_t>(m[at]);
  f.cursor_y = static_cast<std::uint8_t>(m[at + 1]);
  f.cursor_visible = m[at + 2] != 0;
  f.bells = static_cast<std::uint8_t>(m[at + 3]);
  if (f.cursor_x < 1 || f.cursor_x > ConsoleGrid::kCols || f.cursor_y < 1 || f.cursor_y > ConsoleGrid::kRows)
    return std::nullopt;
  return f;
}

void ConsoleFrame::ShowOn(ConsoleGrid& grid) const {
  std::copy(cells.begin(), cells.end(), grid.Memory().begin());
  // The window is widened before the cursor moves, as the saved position counts from the screen's
  // corner.
  grid.SetWindow(1, 1, ConsoleGrid::kCols, ConsoleGrid::kRows);
  grid.GotoXY(cursor_x, cursor_y);
}

bool ConsoleFrame::SameScreen(const ConsoleFrame& o) const {
  // Bells are left out, so frames differing only in bells count as the same screen.
  return cells == o.cells && cursor_x == o.cursor_x && cursor_y == o.cursor_y && cursor_visible == o.cursor_visible;
}

}  // namespace platform
