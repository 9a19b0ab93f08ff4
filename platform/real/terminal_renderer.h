// Shows the console grid in a terminal as a diff: it keeps the screen it drew last and
// sends only the cells that changed, with the cheapest cursor move and only the SGR
// attributes that changed, then puts the cursor where the grid has it. The grid is drawn
// in the terminal's top-left 80 x 25 cells. A terminal smaller than that shows the rows
// and columns that fit above a one-line notice on its last row, never a silently cut
// screen; any change of the terminal's size draws the whole screen again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/console_grid.h"

namespace platform {

// A terminal's rows and columns; 0 when unknown, which counts as large enough.
struct TerminalSize {
  int rows = 0;
  int cols = 0;
  bool operator==(const TerminalSize&) const = default;
};

// The size of the terminal on `fd`, asked of the terminal each time.
TerminalSize QueryTerminalSize(int fd);

class TerminalRenderer {
 public:
  // The bytes that turn the terminal's screen into `grid`, ending with the cursor at the
  // grid's cursor, shown or hidden; a bell when `bell`. Empty when nothing changed. The
  // first frame, and the first after Invalidate, clears the terminal and draws every cell.
  // `size` is the terminal's now.
  std::string Frame(const ConsoleGrid& grid, bool cursor_visible, bool bell = false, TerminalSize size = {});
  // Draws the frame (and the bells rung since the last one) on a terminal in one write,
  // fitted to the terminal's size at this moment.
  void Present(int fd, ConsoleGrid& grid, bool cursor_visible);
  // The terminal's contents are unknown (another program used it): draw everything next.
  void Invalidate() { drawn_valid_ = false; }

 private:
  class Text;  // the frame's bytes as they are written

  void MoveTo(Text& out, const std::uint8_t* memory, int x, int y);
  void SetAttribute(Text& out, std::uint8_t attr);
  // From the attribute the terminal has (known) to another.
  void ChangeAttribute(Text& out, std::uint8_t attr);
  void DrawNotice(Text& out, const std::uint8_t* memory);
  void DrawRow(Text& out, const std::uint8_t* memory, int y);

  TerminalSize size_;
  bool too_small_ = false;
  int rows_ = ConsoleGrid::kRows;  // the grid's rows and columns the terminal shows
  int cols_ = ConsoleGrid::kCols;

  std::array<std::uint8_t, ConsoleGrid::kBytes> drawn_{};
  bool drawn_valid_ = false;
  // What the terminal has now; nothing when unknown.
  std::optional<std::uint8_t> attr_;
  int x_ = 0, y_ = 0;  // the terminal cursor, 0 when unknown
  std::optional<bool> cursor_visible_;
};

}  // namespace platform
