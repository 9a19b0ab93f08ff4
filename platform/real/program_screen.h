// The screen of a program that runs on an 80 x 25 pseudo-terminal, kept as a console
// grid: the program's output (arbitrary bytes, from any program) is read as a terminal
// would read it, and only what a grid can hold comes out of it. Text is UTF-8 (a byte
// that is not part of a UTF-8 character is drawn as its code page 437 glyph); the
// controls carried out are carriage return, line feed, backspace, tab and the bell, the
// cursor moves, erasing, line and character insert and delete, a scrolling region,
// SGR colours and the cursor's visibility. Every other control sequence is read to its
// end and dropped, and OSC, DCS, SOS, PM and APC strings are swallowed whole (to the
// string terminator ESC \, a bell for OSC, or CAN or SUB), so that nothing the program
// writes can do more than change cells.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console_grid.h"

namespace platform {

class ProgramScreen {
 public:
  ProgramScreen();

  // Reads more of the program's output; a sequence may be split anywhere between calls.
  void Feed(std::string_view bytes);

  // The screen, with the cursor where the program has it (bells rung meanwhile are
  // counted on the grid).
  ConsoleGrid& Grid() { return grid_; }
  const ConsoleGrid& Grid() const { return grid_; }
  bool CursorVisible() const { return cursor_visible_; }

  static constexpr std::size_t kMaxParams = 16;
  static constexpr int kMaxParamValue = 9999;

 private:
  enum class State { Ground, Escape, EscapeIntermediate, Csi, CsiIgnore, String, StringEscape };

  void Take(std::uint8_t byte);
  void Ground(std::uint8_t byte);
  void Escape(std::uint8_t byte);
  void Csi(std::uint8_t byte);
  void String(std::uint8_t byte);

  // Text.
  void Utf8(std::uint8_t byte);
  void FlushPartial();  // bytes of an unfinished UTF-8 character, drawn as CP437 glyphs
  void Print(std::uint8_t cell);
  void Control(std::uint8_t byte);

  // Sequences.
  void StartCsi();
  void CarryOutCsi(std::uint8_t final);
  void Sgr();
  int Param(std::size_t n, int fallback) const;  // parameter n from 0; fallback when absent or 0
  void SaveCursor();
  void RestoreCursor();
  void Reset();

  // The screen.
  std::uint8_t Attribute() const;
  void PutCell(int x, int y, std::uint8_t ch);
  void BlankCells(int y, int from_x, int to_x);
  void CopyRow(int from_y, int to_y);
  void ScrollUp(int top, int bottom, int n);
  void ScrollDown(int top, int bottom, int n);
  void LineFeed();
  void ReverseIndex();
  void MoveTo(int x, int y);
  void ShowCursor();

  ConsoleGrid grid_;
  State state_ = State::Ground;

  // The UTF-8 character being read.
  std::array<std::uint8_t, 4> partial_{};
  std::size_t partial_size_ = 0;
  std::size_t partial_needed_ = 0;
  char32_t code_ = 0;

  // The control sequence being read.
  std::array<int, kMaxParams> params_{};
  std::size_t param_count_ = 0;
  bool private_ = false;  // a parameter prefix such as '?' came
  bool question_ = false;
  bool intermediate_ = false;
  bool osc_ = false;  // the string being swallowed is an OSC, which a bell ends too

  // The terminal.
  int x_ = 1, y_ = 1;
  bool wrap_pending_ = false;  // the last column was written: the next character wraps
  int top_ = 1, bottom_ = ConsoleGrid::kRows;
  std::uint8_t fg_ = 7, bg_ = 0;
  // A PC cell has one brightness bit; a terminal has bold (SGR 1, 22) and the bright
  // colours (SGR 90-97, 38;5;8-15) apart, and a normal colour ends only the latter.
  bool bold_ = false, bright_colour_ = false, blink_ = false, reverse_ = false;
  bool cursor_visible_ = true;
  struct Saved {
    int x = 1, y = 1;
    std::uint8_t fg = 7, bg = 0;
    bool bold = false, bright_colour = false, blink = false, reverse = false;
  } saved_;
};

}  // namespace platform
