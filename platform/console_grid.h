// The local text console as an 80 x 25 grid of two-byte cells (character, attribute), laid
// out like PC text-mode video memory: row r, column c (from 1) at byte (r-1)*160 + (c-1)*2.
// It has a window (a rectangle of the screen, initially all of it), a cursor counted from
// the window's top-left corner and a current text attribute. The status line, saved
// screens and area fills write the cells directly; ordinary output goes through Write.
//
// Scrolling a window as wide as the screen moves no cell: its rows are kept as a ring,
// and laid out in place again whenever the cells are handed out as video memory or the
// window changes, so that nobody outside sees the ring.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class ConsoleGrid {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  static constexpr std::size_t kBytes = kCols * kRows * 2;

  ConsoleGrid();

  // The window, in screen coordinates from 1. Corners out of order, or outside the
  // screen, are refused and the window stays as it was. A window that is set puts the
  // cursor at its top left, as the PC console does.
  bool SetWindow(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // The cursor, counted from 1 inside the window. A position outside the window is
  // ignored and the cursor stays.
  void GotoXY(int x, int y);
  int WhereX() const { return cursor_x_; }
  int WhereY() const { return cursor_y_; }

  // Spaces in TextAttr over the window; cursor to the window's top left.
  void ClrScr();
  // Spaces in TextAttr from the cursor to the window's right edge; the cursor stays.
  void ClrEol();
  // A blank line at the cursor row, the rows below moving down within the window.
  void InsLine();
  // The cursor row removed, the rows below moving up, a blank line at the window bottom.
  void DelLine();

  // Writes one byte: 7 rings the bell, 8 moves one column left unless in column 1, 10
  // moves one row down, 13 moves to column 1; every other byte is drawn in TextAttr and
  // the cursor advances, wrapping at the window's right edge; moving below the window's
  // last row scrolls the window up one line.
  void WriteChar(std::uint8_t c);
  // The same for each byte of the text in turn; the bytes drawn are put down a row's
  // span at a time.
  void Write(std::string_view text);
  // Writes the text up to its first byte `stop` as Write does; returns how many bytes
  // that was (all of them when `stop` is not there).
  std::size_t WriteUntil(std::string_view text, char stop);

  // Attribute operations of the console itself.
  void TextColor(std::uint8_t colour);      // foreground (and blink for 16 and more)
  void TextBackground(std::uint8_t colour);  // background 0 to 7
  void LowVideo();                           // intensity off
  void HighVideo();                          // intensity on

  std::uint8_t text_attr = 7;
  bool direct_video = false;  // writing the cells directly rather than through the BIOS
  bool snow_check = false;    // CGA snow avoidance; nothing to avoid here

  // The cells as video memory, every row in its place. A span taken here is good until
  // the next write that scrolls; take it again after writing.
  std::span<std::uint8_t, kBytes> Memory() {
    Unroll();
    return memory_;
  }
  std::span<const std::uint8_t, kBytes> Memory() const {
    Unroll();
    return memory_;
  }

  // Cell access in screen coordinates from 1, for renderers and tests.
  std::uint8_t CharAt(int x, int y) const;
  std::uint8_t AttrAt(int x, int y) const;
  // One screen row's characters as bytes (80 of them).
  std::string RowText(int y) const;

  // Bells rung since the last TakeBells; the renderer sounds them.
  int TakeBells();

 private:
  std::size_t Offset(int screen_x, int screen_y) const;
  void BlankRow(int screen_y, int from_x, int to_x);
  void CopyRow(int from_y, int to_y);
  // The cursor one row down, scrolling the window when it was on the last row.
  void LineFeed();
  void ScrollUp();
  // Draws the bytes at the cursor, on its row: none of them moves the cursor otherwise,
  // and they fit before the window's right edge.
  void DrawSpan(const std::uint8_t* bytes, std::size_t count);
  // Write up to the first byte `stop` (none when it is outside 0 to 255); the bytes taken.
  std::size_t WriteRun(std::string_view text, int stop);
  // Puts the window's rows back in their places.
  void Unroll() const {
    if (ring_ != 0) UnrollRows();
  }
  void UnrollRows() const;

  // Changed by Unroll, which only moves the rows of the ring back where they belong: the
  // screen they show stays the same.
  mutable std::array<std::uint8_t, kBytes> memory_{};
  // While the window is as wide as the screen, the window's row y (from 1) is stored in
  // the screen row top_ + (y - 1 + ring_) % height; 0 when every row is in its place.
  mutable int ring_ = 0;
  int left_ = 1, top_ = 1, right_ = kCols, bottom_ = kRows;
  int cursor_x_ = 1, cursor_y_ = 1;
  int bells_ = 0;
};

}  // namespace platform
