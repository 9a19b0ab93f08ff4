// The local text console as a PC text screen: cells, window, cursor and TextAttr, with the
// operations of the classic PC text console (window-relative cursor, scrolling of the
// window alone, attribute arithmetic of TextColor and TextBackground).
#include "platform/console_grid.h"

#include <cstring>
#include <utility>

namespace platform {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::size_t kRowBytes = ConsoleGrid::kCols * 2;
}  // namespace

ConsoleGrid::ConsoleGrid() {
  for (std::size_t i = 0; i < kBytes; i += 2) {
    memory_[i] = kBlank;
    memory_[i + 1] = 7;
  }
}

std::size_t ConsoleGrid::Offset(int screen_x, int screen_y) const {
  return static_cast<std::size_t>(screen_y - 1) * kRowBytes +
         static_cast<std::size_t>(screen_x - 1) * 2;
}

void ConsoleGrid::BlankRow(int screen_y, int from_x, int to_x) {
  for (int x = from_x; x <= to_x; ++x) {
    const std::size_t at = Offset(x, screen_y);
    memory_[at] = kBlank;
    memory_[at + 1] = text_attr;
  }
}

// Copies the window's part of one screen row onto another.
void ConsoleGrid::CopyRow(int from_y, int to_y) {
  const std::size_t width = static_cast<std::size_t>(right_ - left_ + 1) * 2;
  std::memmove(&memory_[Offset(left_, to_y)], &memory_[Offset(left_, from_y)], width);
}

bool ConsoleGrid::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kCols || bottom > kRows || left > right || top > bottom) {
    return false;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_x_ = 1;
  cursor_y_ = 1;
  return true;
}

void ConsoleGrid::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > right_ - left_ + 1 || y > bottom_ - top_ + 1) return;
  cursor_x_ = x;
  cursor_y_ = y;
}

void ConsoleGrid::ClrScr() {
  for (int y = top_; y <= bottom_; ++y) BlankRow(y, left_, right_);
  cursor_x_ = 1;
  cursor_y_ = 1;
}

void ConsoleGrid::ClrEol() { BlankRow(top_ + cursor_y_ - 1, left_ + cursor_x_ - 1, right_); }

void ConsoleGrid::InsLine() {
  const int row = top_ + cursor_y_ - 1;
  for (int y = bottom_; y > row; --y) CopyRow(y - 1, y);
  BlankRow(row, left_, right_);
}

void ConsoleGrid::DelLine() {
  const int row = top_ + cursor_y_ - 1;
  for (int y = row; y < bottom_; ++y) CopyRow(y + 1, y);
  BlankRow(bottom_, left_, right_);
}

void ConsoleGrid::ScrollUp() {
  for (int y = top_; y < bottom_; ++y) CopyRow(y + 1, y);
  BlankRow(bottom_, left_, right_);
}

void ConsoleGrid::WriteChar(std::uint8_t c) {
  switch (c) {
    case 7:
      ++bells_;
      return;
    case 8:
      if (cursor_x_ > 1) --cursor_x_;
      return;
    case 10:
      ++cursor_y_;
      break;
    case 13:
      cursor_x_ = 1;
      return;
    default: {
      const std::size_t at = Offset(left_ + cursor_x_ - 1, top_ + cursor_y_ - 1);
      memory_[at] = c;
      memory_[at + 1] = text_attr;
      if (++cursor_x_ > right_ - left_ + 1) {
        cursor_x_ = 1;
        ++cursor_y_;
      }
    }
  }
  if (cursor_y_ > bottom_ - top_ + 1) {
    ScrollUp();
    cursor_y_ = bottom_ - top_ + 1;
  }
}

void ConsoleGrid::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

// Bits 0 to 3 from the colour; a colour of 16 or more also sets blink (bit 7), as the
// PC console's "colour + Blink" convention has it. The background bits stay.
void ConsoleGrid::TextColor(std::uint8_t colour) {
  const std::uint8_t blink = colour >= 16 ? 0x80 : 0x00;
  text_attr = static_cast<std::uint8_t>((text_attr & 0x70) | blink | (colour & 0x0F));
}

void ConsoleGrid::TextBackground(std::uint8_t colour) {
  text_attr = static_cast<std::uint8_t>((text_attr & 0x8F) | ((colour & 0x07) << 4));
}

void ConsoleGrid::LowVideo() { text_attr = static_cast<std::uint8_t>(text_attr & ~0x08); }

void ConsoleGrid::HighVideo() { text_attr = static_cast<std::uint8_t>(text_attr | 0x08); }

std::uint8_t ConsoleGrid::CharAt(int x, int y) const { return memory_[Offset(x, y)]; }

std::uint8_t ConsoleGrid::AttrAt(int x, int y) const { return memory_[Offset(x, y) + 1]; }

std::string ConsoleGrid::RowText(int y) const {
  std::string row(kCols, ' ');
  for (int x = 1; x <= kCols; ++x) row[static_cast<std::size_t>(x - 1)] = static_cast<char>(CharAt(x, y));
  return row;
}

int ConsoleGrid::TakeBells() { return std::exchange(bells_, 0); }

}  // namespace platform
