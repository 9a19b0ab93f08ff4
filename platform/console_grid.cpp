// The local text console as a PC text screen: cells, window, cursor and TextAttr, with the
// operations of the classic PC text console (window-relative cursor, scrolling of the
// window alone, attribute arithmetic of TextColor and TextBackground).
#include "platform/console_grid.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>

#include <bit>
#endif

namespace platform {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::size_t kRowBytes = ConsoleGrid::kCols * 2;

// The bell, backspace, line feed and carriage return: the bytes Write does not draw.
constexpr bool MovesCursor(std::uint8_t c) { return c <= 13 && ((0x2580u >> c) & 1u) != 0; }

// A byte that ends a span of drawn bytes: one Write does not draw, or `stop` (none when
// it is outside 0 to 255).
constexpr bool EndsSpan(std::uint8_t c, int stop) { return MovesCursor(c) || c == stop; }

// How many of the `limit` bytes at `at` are drawn before one that ends the span. Sixteen
// at a time where SSE2 exists, the last sixteen taken from the end when fewer are left: a
// block is passed over when none of its bytes is at most 13 or equal to `stop`'s low
// byte; those that are are looked at one by one.
std::size_t SpanLength(const std::uint8_t* at, std::size_t limit, int stop) {
  std::size_t n = 0;
#if defined(__SSE2__)
  if (limit >= 16) {
    const __m128i thirteen = _mm_set1_epi8(13);
    const __m128i stop_byte = _mm_set1_epi8(static_cast<char>(stop));
    const auto candidates = [&](std::size_t from) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + from));
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, thirteen), bytes);
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(bytes, stop_byte))));
    };
    for (;; n += 16) {
      const std::size_t from = std::min(n, limit - 16);  // the last block overlaps the one before
      for (unsigned bits = candidates(from) >> (n - from); bits != 0; bits &= bits - 1) {
        const std::size_t i = n + static_cast<std::size_t>(std::countr_zero(bits));
        if (EndsSpan(at[i], stop)) return i;
      }
      if (n + 16 >= limit) return limit;
    }
  }
#endif
  while (n < limit && !EndsSpan(at[n], stop)) ++n;
  return n;
}

// Puts `count` bytes into cells, each with the attribute. Where SSE2 exists, blocks of
// sixteen, eight or four bytes, the last block taken from the end so that it overlaps
// the one before instead of leaving a tail; fewer than four bytes one by one.
void PutCells(std::uint8_t* cells, const std::uint8_t* bytes, std::size_t count, std::uint8_t attr) {
#if defined(__SSE2__)
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  const auto put16 = [&](std::size_t i) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * i), _mm_unpacklo_epi8(text, attrs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * i + 16), _mm_unpackhi_epi8(text, attrs));
  };
  const auto put8 = [&](std::size_t i) {
    const __m128i text = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * i), _mm_unpacklo_epi8(text, attrs));
  };
  const auto put4 = [&](std::size_t i) {
    std::uint32_t four;
    std::memcpy(&four, bytes + i, 4);
    const __m128i text = _mm_cvtsi32_si128(static_cast<int>(four));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cells + 2 * i), _mm_unpacklo_epi8(text, attrs));
  };
  if (count >= 16) {
    for (std::size_t i = 0; i + 16 < count; i += 16) put16(i);
    put16(count - 16);
    return;
  }
  if (count >= 8) {
    put8(0);
    put8(count - 8);
    return;
  }
  if (count >= 4) {
    put4(0);
    put4(count - 4);
    return;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) {
    cells[2 * i] = bytes[i];
    cells[2 * i + 1] = attr;
  }
}

// A blank screen, spaces in light grey, made at compile time and copied whole.
constexpr std::array<std::uint8_t, ConsoleGrid::kBytes> kBlankScreen = [] {
  std::array<std::uint8_t, ConsoleGrid::kBytes> cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = kBlank;
    cells[i + 1] = 7;
  }
  return cells;
}();
}  // namespace

ConsoleGrid::ConsoleGrid() : memory_(kBlankScreen) {}

// Where a cell is stored: a window row found in the ring while the window has scrolled.
std::size_t ConsoleGrid::Offset(int screen_x, int screen_y) const {
  int row = screen_y;
  if (ring_ != 0 && screen_y >= top_ && screen_y <= bottom_) {
    row += ring_;
    if (row > bottom_) row -= bottom_ - top_ + 1;
  }
  return static_cast<std::size_t>(row - 1) * kRowBytes + static_cast<std::size_t>(screen_x - 1) * 2;
}

// The window's row 1 is stored ring_ rows below the window's top: the rows stored above
// it go to the end, the rest move up.
void ConsoleGrid::UnrollRows() const {
  std::uint8_t* const first = &memory_[static_cast<std::size_t>(top_ - 1) * kRowBytes];
  const std::size_t all = static_cast<std::size_t>(bottom_ - top_ + 1) * kRowBytes;
  const std::size_t lead = static_cast<std::size_t>(ring_) * kRowBytes;
  std::array<std::uint8_t, kBytes> held;
  std::memcpy(held.data(), first, lead);
  std::memmove(first, first + lead, all - lead);
  std::memcpy(first + all - lead, held.data(), lead);
  ring_ = 0;
}

void ConsoleGrid::BlankRow(int screen_y, int from_x, int to_x) {
  if (from_x > to_x) return;
  std::uint8_t* const cells = &memory_[Offset(from_x, screen_y)];
  const std::uint8_t attr = text_attr;
  const auto count = static_cast<std::size_t>(to_x - from_x + 1);
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi16(static_cast<short>(kBlank | attr << 8));
  for (; i + 8 <= count; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * i), blanks);
#endif
  for (; i < count; ++i) {
    cells[2 * i] = kBlank;
    cells[2 * i + 1] = attr;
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
  Unroll();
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
  ring_ = 0;  // the rows are all alike now, in whatever order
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

// A window as wide as the screen turns its ring by a row: the storage of its top row
// becomes the bottom row. A narrower window's rows share their screen rows with cells
// outside it, so they are copied up.
void ConsoleGrid::ScrollUp() {
  if (left_ == 1 && right_ == kCols) {
    ring_ = ring_ + 1 == bottom_ - top_ + 1 ? 0 : ring_ + 1;
  } else {
    for (int y = top_; y < bottom_; ++y) CopyRow(y + 1, y);
  }
  BlankRow(bottom_, left_, right_);
}

void ConsoleGrid::LineFeed() {
  if (++cursor_y_ > bottom_ - top_ + 1) {
    ScrollUp();
    cursor_y_ = bottom_ - top_ + 1;
  }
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
      LineFeed();
      return;
    case 13:
      cursor_x_ = 1;
      return;
    default: {
      const std::size_t at = Offset(left_ + cursor_x_ - 1, top_ + cursor_y_ - 1);
      memory_[at] = c;
      memory_[at + 1] = text_attr;
      if (++cursor_x_ > right_ - left_ + 1) {
        cursor_x_ = 1;
        LineFeed();
      }
    }
  }
}

inline void ConsoleGrid::DrawSpan(const std::uint8_t* bytes, std::size_t count) {
  PutCells(&memory_[Offset(left_ + cursor_x_ - 1, top_ + cursor_y_ - 1)], bytes, count, text_attr);
  cursor_x_ += static_cast<int>(count);
}

void ConsoleGrid::Write(std::string_view text) {
  if (text.size() == 1) {
    WriteChar(static_cast<std::uint8_t>(text.front()));  // a character at a time, as hot keys are watched
    return;
  }
  WriteRun(text, -1);
}

std::size_t ConsoleGrid::WriteUntil(std::string_view text, char stop) {
  return WriteRun(text, static_cast<std::uint8_t>(stop));
}

// Between the bytes that ring or move the cursor, the bytes drawn go down as one span up
// to the window's right edge, then the cursor wraps.
std::size_t ConsoleGrid::WriteRun(std::string_view text, int stop) {
  const auto* const start = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* const end = start + text.size();
  const int width = right_ - left_ + 1;
  const auto* at = start;
  while (at != end && *at != stop) {
    if (*at == 13) {
      cursor_x_ = 1;
      ++at;
      continue;
    }
    if (MovesCursor(*at)) {
      WriteChar(*at++);
      continue;
    }
    const std::size_t room = std::min(static_cast<std::size_t>(width - cursor_x_ + 1), static_cast<std::size_t>(end - at));
    const std::size_t n = 1 + SpanLength(at + 1, room - 1, stop);
    DrawSpan(at, n);
    at += n;
    if (cursor_x_ > width) {
      cursor_x_ = 1;
      LineFeed();
    }
  }
  return static_cast<std::size_t>(at - start);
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
