// The terminal renderer: a diff of the grid against the screen drawn last, with cursor
// moves and SGR changes chosen by their length in bytes.
#include "platform/real/terminal_renderer.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <string_view>

#include "platform/real/cp437.h"
#include "platform/real/fd_io.h"

namespace platform {

namespace {

// ANSI colour numbers in PC colour order (PC: blue 1, red 4; ANSI: red 1, blue 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The widest gap of unchanged cells that may be rewritten instead of moving over it.
constexpr int kMaxRewrite = 4;

std::string Csi(int n, char final) {
  return n == 1 ? std::string("\033[") + final : "\033[" + std::to_string(n) + final;
}

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

const std::string& Shorter(const std::string& a, const std::string& b) {
  return b.size() < a.size() ? b : a;
}

std::string AbsoluteMove(int x, int y) {
  if (x == 1 && y == 1) return "\033[H";
  if (x == 1) return "\033[" + std::to_string(y) + "H";
  return "\033[" + std::to_string(y) + ";" + std::to_string(x) + "H";
}

std::string VerticalMove(int dy) {
  if (dy == 0) return {};
  if (dy < 0) return Csi(-dy, 'A');
  return Shorter(Repeat('\n', dy), Csi(dy, 'B'));  // the output is raw: LF moves down only
}

std::string HorizontalMove(int from, int to, const std::optional<std::string>& rewrite) {
  if (to == from) return {};
  if (to == 1) return "\r";
  const std::string column = Csi(to, 'G');
  if (to < from) return Shorter(Shorter(Repeat('\b', from - to), Csi(from - to, 'D')), column);
  std::string best = Shorter(Csi(to - from, 'C'), column);
  if (rewrite) best = Shorter(best, *rewrite);
  return best;
}

std::string SgrColours(std::uint8_t attr) {
  const int fg = ((attr & 0x08) != 0 ? 90 : 30) + kAnsiColour[attr & 7];
  return std::to_string(fg) + ";" + std::to_string(40 + kAnsiColour[(attr >> 4) & 7]);
}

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

TerminalSize QueryTerminalSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

void TerminalRenderer::SetAttribute(std::string& out, std::uint8_t attr) {
  if (attr_ == attr) return;
  std::string params;
  auto add = [&params](int p) {
    if (!params.empty()) params += ';';
    params += std::to_string(p);
  };
  if (!attr_) {
    params = "0;" + SgrColours(attr);
    if ((attr & 0x80) != 0) add(5);
  } else {
    const std::uint8_t old = *attr_;
    if ((old & 0x0F) != (attr & 0x0F)) add(((attr & 0x08) != 0 ? 90 : 30) + kAnsiColour[attr & 7]);
    if ((old & 0x70) != (attr & 0x70)) add(40 + kAnsiColour[(attr >> 4) & 7]);
    if ((old & 0x80) != (attr & 0x80)) add((attr & 0x80) != 0 ? 5 : 25);
  }
  out += "\033[" + params + "m";
  attr_ = attr;
}

void TerminalRenderer::MoveTo(std::string& out, const ConsoleGrid& grid, int x, int y) {
  if (x == x_ && y == y_) return;
  std::string best = AbsoluteMove(x, y);
  if (x_ != 0) {
    // Unchanged cells between the cursor and the target, drawn again, may be the
    // shortest way right when they already have the terminal's attribute.
    std::optional<std::string> rewrite;
    if (y == y_ && x > x_ && x - x_ <= kMaxRewrite && drawn_valid_) {
      rewrite.emplace();
      for (int gx = x_; gx < x && rewrite; ++gx) {
        if (grid.AttrAt(gx, y) != attr_) rewrite.reset();
        else AppendCp437(*rewrite, grid.CharAt(gx, y));
      }
    }
    best = Shorter(best, HorizontalMove(x_, x, rewrite) + VerticalMove(y - y_));
  }
  out += best;
  x_ = x;
  y_ = y;
}

void TerminalRenderer::DrawCell(std::string& out, const ConsoleGrid& grid, int x, int y) {
  MoveTo(out, grid, x, y);
  SetAttribute(out, grid.AttrAt(x, y));
  AppendCp437(out, grid.CharAt(x, y));
  // After the last column the terminal may hold a pending wrap: the position is unknown.
  x_ = x < cols_ ? x + 1 : 0;
  if (x_ == 0) y_ = 0;
}

// The notice on the terminal's last row, cut to its width.
void TerminalRenderer::DrawNotice(std::string& out, const ConsoleGrid& grid) {
  const std::string text = NoticeText(size_).substr(0, static_cast<std::size_t>(size_.cols));
  MoveTo(out, grid, 1, size_.rows);
  SetAttribute(out, kNoticeAttribute);
  out += text;
  x_ = static_cast<int>(text.size()) < size_.cols ? static_cast<int>(text.size()) + 1 : 0;
  if (x_ == 0) y_ = 0;
}

std::string TerminalRenderer::Frame(const ConsoleGrid& grid, bool cursor_visible, bool bell, TerminalSize size) {
  std::string out;
  if (size != size_) {
    size_ = size;
    too_small_ = Known(size) && (size.rows < ConsoleGrid::kRows || size.cols < ConsoleGrid::kCols);
    rows_ = too_small_ ? std::min(ConsoleGrid::kRows, size.rows - 1) : ConsoleGrid::kRows;
    cols_ = too_small_ ? std::min(ConsoleGrid::kCols, size.cols) : ConsoleGrid::kCols;
    drawn_valid_ = false;
  }
  if (!drawn_valid_) {
    out = "\033[0m\033[2J";
    attr_.reset();
    x_ = y_ = 0;
    if (too_small_) DrawNotice(out, grid);
  }
  const auto memory = grid.Memory();
  for (int y = 1; y <= rows_; ++y) {
    for (int x = 1; x <= cols_; ++x) {
      const std::size_t at = static_cast<std::size_t>(y - 1) * ConsoleGrid::kCols * 2 +
                             static_cast<std::size_t>(x - 1) * 2;
      if (drawn_valid_ && drawn_[at] == memory[at] && drawn_[at + 1] == memory[at + 1]) continue;
      DrawCell(out, grid, x, y);
    }
  }
  std::copy(memory.begin(), memory.end(), drawn_.begin());
  drawn_valid_ = true;
  // A cursor the terminal cannot show waits at the edge of what it shows.
  MoveTo(out, grid, std::min(grid.WindowLeft() + grid.WhereX() - 1, cols_),
         std::min(grid.WindowTop() + grid.WhereY() - 1, std::max(rows_, 1)));
  if (cursor_visible_ != cursor_visible) {
    out += cursor_visible ? "\033[?25h" : "\033[?25l";
    cursor_visible_ = cursor_visible;
  }
  if (bell) out += '\a';
  return out;
}

void TerminalRenderer::Present(int fd, ConsoleGrid& grid, bool cursor_visible) {
  const std::string frame = Frame(grid, cursor_visible, grid.TakeBells() > 0, QueryTerminalSize(fd));
  if (!frame.empty()) WriteAll(fd, frame);
}

}  // namespace platform
