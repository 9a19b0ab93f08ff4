// The terminal renderer: a diff of the grid against the screen drawn last, with cursor
// moves and SGR changes chosen by their length in bytes. Rows that did not change are
// passed over whole; the bytes are written straight into the frame, with each cursor
// move's length worked out before it is written.
#include "platform/real/terminal_renderer.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/real/cp437.h"
#include "platform/real/fd_io.h"

namespace platform {

namespace {

// ANSI colour numbers in PC colour order (PC: blue 1, red 4; ANSI: red 1, blue 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The widest gap of unchanged cells that may be rewritten instead of moving over it.
constexpr int kMaxRewrite = 4;

// The longest bytes a cell can cost: a move to a cell of the grid ("ESC [ 25 ; 80 H": a
// relative move is taken only when shorter), the SGR from an unknown attribute
// ("ESC [ 0 ; 97 ; 47 ; 5 m", its parameters written as words of four bytes that may
// reach two bytes past it) and a glyph, written as a word of four bytes.
constexpr std::size_t kMoveMost = 8;
constexpr std::size_t kSgrMost = 12 + 2;
static_assert(sizeof(Cp437Utf8) == 4);
constexpr std::size_t kCellMost = kMoveMost + kSgrMost + sizeof(Cp437Utf8);

constexpr std::size_t kRowBytes = ConsoleGrid::kCols * 2;
static_assert(ConsoleGrid::kRows <= 32, "a frame marks its changed rows in 32 bits");

int Digits(int n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// The length of CSI n final, the count left out when it is 1.
int CsiLength(int n) { return n == 1 ? 3 : 3 + Digits(n); }

// An SGR parameter and the ';' after it, as a word of four bytes and its length.
struct SgrPart {
  std::array<char, 4> text;
  std::uint8_t size;
};

constexpr SgrPart Parameter(int n) {
  if (n < 10) return {{static_cast<char>('0' + n), ';', 0, 0}, 2};
  return {{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), ';', 0}, 3};
}

// The SGR parameters of an attribute's parts: the foreground (colour and intensity), the
// background, and blinking off and on.
constexpr std::array<SgrPart, 16> kForeground = [] {
  std::array<SgrPart, 16> parts{};
  for (int a = 0; a < 16; ++a) parts[a] = Parameter(((a & 0x08) != 0 ? 90 : 30) + kAnsiColour[a & 7]);
  return parts;
}();
constexpr std::array<SgrPart, 8> kBackground = [] {
  std::array<SgrPart, 8> parts{};
  for (int b = 0; b < 8; ++b) parts[b] = Parameter(40 + kAnsiColour[b]);
  return parts;
}();
constexpr std::array<SgrPart, 2> kBlink = {Parameter(25), Parameter(5)};

constexpr std::uint8_t kNoticeAttribute = 0x70;  // black on light grey

bool Known(TerminalSize size) { return size.rows > 0 && size.cols > 0; }

// At most 80 columns for any terminal narrower than 1000 columns: on one of 80 columns or
// more the notice is shown whole.
std::string NoticeText(TerminalSize size) {
  return "Terminal " + std::to_string(size.cols) + "x" + std::to_string(size.rows) + " is too small for the " +
         std::to_string(ConsoleGrid::kCols) + "x" + std::to_string(ConsoleGrid::kRows) +
         " console: enlarge it to see every row";
}

}  // namespace

// The frame's bytes, written through a pointer into a buffer that each part of the frame
// (the notice, then the changed rows and the cursor) first makes room in for its longest
// form.
class TerminalRenderer::Text {
 public:
  // Room for `n` more bytes. The room is not cleared: only what is written is touched,
  // however much a frame may need at most.
  void Reserve(std::size_t n) {
    const std::size_t used = Used();
    if (room_ - used >= n) return;
    room_ = std::max(used + n, room_ * 2);
    std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(room_);
    if (used != 0) std::memcpy(larger.get(), text_.get(), used);
    text_ = std::move(larger);
    at_ = text_.get() + used;
  }
  [[gnu::always_inline]] void Put(char c) { *at_++ = c; }
  [[gnu::always_inline]] void Put(std::string_view s) {
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
  }
  // A parameter and its ';', written as one word: the bytes past it are overwritten by
  // what comes next.
  [[gnu::always_inline]] void Put(const SgrPart& part) {
    std::memcpy(at_, part.text.data(), part.text.size());
    at_ += part.size;
  }
  // The same, moved past only when `kept` is 1 (not when 0).
  [[gnu::always_inline]] void PutKept(const SgrPart& part, unsigned kept) {
    std::memcpy(at_, part.text.data(), part.text.size());
    at_ += part.size * kept;
  }
  // The ';' after the last parameter becomes the end of the SGR.
  void EndSgr() { at_[-1] = 'm'; }
  // A glyph's bytes, written as one word with its size after them: the byte past the
  // glyph is room the frame keeps, overwritten by what comes next.
  [[gnu::always_inline]] void Put(const Cp437Utf8& glyph) {
    std::memcpy(at_, &glyph, sizeof glyph);
    at_ += glyph.size;
  }
  void Number(int n) {
    const int digits = Digits(n);
    for (int i = digits - 1; i >= 0; --i, n /= 10) at_[i] = static_cast<char>('0' + n % 10);
    at_ += digits;
  }
  // CSI n final, the count left out when it is 1.
  void Csi(int n, char final) {
    Put("\033[");
    if (n != 1) Number(n);
    Put(final);
  }
  // CSI row ; column H, a row and column of 1 left out, or the column alone.
  void AbsoluteMove(int x, int y) {
    Put("\033[");
    if (y != 1 || x != 1) Number(y);
    if (x != 1) {
      Put(';');
      Number(x);
    }
    Put('H');
  }
  void Repeat(char c, int n) {
    std::memset(at_, c, static_cast<std::size_t>(n));
    at_ += n;
  }
  std::string Take() const { return std::string(text_.get(), Used()); }

 private:
  std::size_t Used() const { return at_ == nullptr ? 0 : static_cast<std::size_t>(at_ - text_.get()); }

  std::unique_ptr<char[]> text_;
  std::size_t room_ = 0;
  char* at_ = nullptr;
};

TerminalSize QueryTerminalSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

void TerminalRenderer::SetAttribute(Text& out, std::uint8_t attr) {
  if (attr_ == attr) return;
  if (attr_) return ChangeAttribute(out, attr);
  out.Put("\033[0;");
  out.Put(kForeground[attr & 0x0F]);
  out.Put(kBackground[(attr >> 4) & 7]);
  if ((attr & 0x80) != 0) out.Put(kBlink[1]);
  out.EndSgr();
  attr_ = attr;
}

// Only the parts that changed, without branches: each part is written, and kept (the
// place moved past it) only when it changed.
void TerminalRenderer::ChangeAttribute(Text& out, std::uint8_t attr) {
  const unsigned changed = *attr_ ^ attr;
  out.Put("\033[");
  out.PutKept(kForeground[attr & 0x0F], ((changed & 0x0F) + 0x0F) >> 4);
  out.PutKept(kBackground[(attr >> 4) & 7], ((changed & 0x70) + 0x70) >> 7);
  out.PutKept(kBlink[attr >> 7], changed >> 7);
  out.EndSgr();
  attr_ = attr;
}

// The shortest way from the terminal's cursor to (x, y): an absolute move; or, from a
// known place, a move across (carriage return, backspaces, CSI D, C or G, or the unchanged
// cells between drawn again when they have the terminal's attribute) and then up or down
// (CSI A, line feeds or CSI B; the output is raw, so a line feed moves down only). Of
// forms of the same length, the earlier in that order is taken.
void TerminalRenderer::MoveTo(Text& out, const std::uint8_t* memory, int x, int y) {
  if (x == x_ && y == y_) return;
  const int absolute = x == 1 && y == 1 ? 3 : x == 1 ? 3 + Digits(y) : 4 + Digits(y) + Digits(x);
  auto moved = [this, x, y] {
    x_ = x;
    y_ = y;
  };
  if (x_ == 0) {
    out.AbsoluteMove(x, y);
    return moved();
  }
  enum class Across { kStay, kReturn, kBackspaces, kLeft, kColumn, kRight, kRewrite };
  Across across = Across::kStay;
  int across_length = 0;
  // The cells' glyphs, each written as a word of four bytes.
  std::array<char, kMaxRewrite * sizeof(Cp437Utf8)> rewrite{};
  std::size_t rewrite_length = 0;
  if (x == x_) {
  } else if (x == 1) {
    across = Across::kReturn;
    across_length = 1;
  } else if (x < x_) {
    across = Across::kBackspaces;
    across_length = x_ - x;
    if (CsiLength(x_ - x) < across_length) {
      across = Across::kLeft;
      across_length = CsiLength(x_ - x);
    }
    if (CsiLength(x) < across_length) {
      across = Across::kColumn;
      across_length = CsiLength(x);
    }
  } else {
    across = Across::kRight;
    across_length = CsiLength(x - x_);
    if (CsiLength(x) < across_length) {
      across = Across::kColumn;
      across_length = CsiLength(x);
    }
    if (y == y_ && x - x_ <= kMaxRewrite && drawn_valid_ && attr_) {
      const std::uint8_t* row = memory + static_cast<std::size_t>(y - 1) * kRowBytes;
      const auto& glyphs = Cp437Utf8Table();
      bool same_attribute = true;
      for (int gx = x_; gx < x && same_attribute; ++gx) {
        const std::uint8_t* cell = row + static_cast<std::size_t>(gx - 1) * 2;
        same_attribute = cell[1] == *attr_;
        const Cp437Utf8& glyph = glyphs[cell[0]];
        std::memcpy(rewrite.data() + rewrite_length, &glyph, sizeof glyph);
        rewrite_length += glyph.size;
      }
      if (same_attribute && static_cast<int>(rewrite_length) < across_length) {
        across = Across::kRewrite;
        across_length = static_cast<int>(rewrite_length);
      }
    }
  }
  enum class Down { kStay, kUp, kLineFeeds, kDown };
  Down down = Down::kStay;
  int down_length = 0;
  if (y < y_) {
    down = Down::kUp;
    down_length = CsiLength(y_ - y);
  } else if (y > y_) {
    down = Down::kLineFeeds;
    down_length = y - y_;
    if (CsiLength(y - y_) < down_length) {
      down = Down::kDown;
      down_length = CsiLength(y - y_);
    }
  }
  if (across_length + down_length >= absolute) {
    out.AbsoluteMove(x, y);
    return moved();
  }
  switch (across) {
    case Across::kStay: break;
    case Across::kReturn: out.Put('\r'); break;
    case Across::kBackspaces: out.Repeat('\b', x_ - x); break;
    case Across::kLeft: out.Csi(x_ - x, 'D'); break;
    case Across::kColumn: out.Csi(x, 'G'); break;
    case Across::kRight: out.Csi(x - x_, 'C'); break;
    case Across::kRewrite: out.Put(std::string_view(rewrite.data(), rewrite_length)); break;
  }
  switch (down) {
    case Down::kStay: break;
    case Down::kUp: out.Csi(y_ - y, 'A'); break;
    case Down::kLineFeeds: out.Repeat('\n', y - y_); break;
    case Down::kDown: out.Csi(y - y_, 'B'); break;
  }
  moved();
}

// The notice on the terminal's last row, cut to its width.
void TerminalRenderer::DrawNotice(Text& out, const std::uint8_t* memory) {
  const std::string text = NoticeText(size_).substr(0, static_cast<std::size_t>(size_.cols));
  out.Reserve(4 + 2 * 10 + kSgrMost + text.size());
  MoveTo(out, memory, 1, size_.rows);
  SetAttribute(out, kNoticeAttribute);
  out.Put(text);
  x_ = static_cast<int>(text.size()) < size_.cols ? static_cast<int>(text.size()) + 1 : 0;
  if (x_ == 0) y_ = 0;
}

namespace {

bool SameCell(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint16_t x, y;
  std::memcpy(&x, a, 2);
  std::memcpy(&y, b, 2);
  return x == y;
}

}  // namespace

// The row's cells that differ from the screen drawn last (the frame has room for them
// all), each run of them drawn from a move to its first cell, the attribute set where it
// changes.
void TerminalRenderer::DrawRow(Text& out, const std::uint8_t* memory, int y) {
  const std::uint8_t* cell = memory + static_cast<std::size_t>(y - 1) * kRowBytes;
  const std::uint8_t* drawn = drawn_.data() + static_cast<std::size_t>(y - 1) * kRowBytes;
  const bool diff = drawn_valid_;
  const int cols = cols_;
  const Cp437Utf8* glyphs = Cp437Utf8Table().data();
  int x = 1;
  while (x <= cols) {
    if (diff && SameCell(cell, drawn)) {
      ++x;
      cell += 2;
      drawn += 2;
      continue;
    }
    MoveTo(out, memory, x, y);
    std::uint8_t attr = cell[1];
    SetAttribute(out, attr);
    for (;;) {
      out.Put(glyphs[cell[0]]);
      ++x;
      cell += 2;
      drawn += 2;
      if (x > cols || (diff && SameCell(cell, drawn))) break;
      if (cell[1] != attr) {
        attr = cell[1];
        ChangeAttribute(out, attr);
      }
    }
    // The cursor after the run; after the last column the terminal may hold a pending
    // wrap, so the position is unknown.
    x_ = x <= cols ? x : 0;
    if (x_ == 0) y_ = 0;
  }
}

std::string TerminalRenderer::Frame(const ConsoleGrid& grid, bool cursor_visible, bool bell, TerminalSize size) {
  Text out;
  if (size != size_) {
    size_ = size;
    too_small_ = Known(size) && (size.rows < ConsoleGrid::kRows || size.cols < ConsoleGrid::kCols);
    rows_ = too_small_ ? std::min(ConsoleGrid::kRows, size.rows - 1) : ConsoleGrid::kRows;
    cols_ = too_small_ ? std::min(ConsoleGrid::kCols, size.cols) : ConsoleGrid::kCols;
    drawn_valid_ = false;
  }
  const std::uint8_t* memory = grid.Memory().data();
  if (!drawn_valid_) {
    out.Reserve(8);
    out.Put("\033[0m\033[2J");
    attr_.reset();
    x_ = y_ = 0;
    if (too_small_) DrawNotice(out, memory);
  }
  // The rows that changed, and room for every cell of them.
  std::uint32_t changed = 0;
  std::size_t room = kMoveMost + 6 + 1;  // the cursor, its visibility and the bell
  for (int y = 1; y <= rows_; ++y) {
    const std::size_t at = static_cast<std::size_t>(y - 1) * kRowBytes;
    if (drawn_valid_ && std::memcmp(memory + at, drawn_.data() + at, static_cast<std::size_t>(cols_) * 2) == 0) {
      continue;
    }
    changed |= 1u << (y - 1);
    room += static_cast<std::size_t>(cols_) * kCellMost;
  }
  out.Reserve(room);
  for (int y = 1; y <= rows_; ++y) {
    if ((changed & (1u << (y - 1))) != 0) DrawRow(out, memory, y);
  }
  std::memcpy(drawn_.data(), memory, drawn_.size());
  drawn_valid_ = true;
  // A cursor the terminal cannot show waits at the edge of what it shows.
  MoveTo(out, memory, std::min(grid.WindowLeft() + grid.WhereX() - 1, cols_),
         std::min(grid.WindowTop() + grid.WhereY() - 1, std::max(rows_, 1)));
  if (cursor_visible_ != cursor_visible) {
    out.Put(cursor_visible ? "\033[?25h" : "\033[?25l");
    cursor_visible_ = cursor_visible;
  }
  if (bell) out.Put('\a');
  return out.Take();
}

void TerminalRenderer::Present(int fd, ConsoleGrid& grid, bool cursor_visible) {
  const std::string frame = Frame(grid, cursor_visible, grid.TakeBells() > 0, QueryTerminalSize(fd));
  if (!frame.empty()) WriteAll(fd, frame);
}

}  // namespace platform
