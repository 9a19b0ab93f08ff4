// The terminal renderer's bytes against a renderer written the plain way: every cell
// compared in turn, every candidate cursor move and SGR built as a string and the
// shortest kept. Over seeded random screens (whole screens of noise, a few cells, text
// written and scrolled, windows, the cursor shown and hidden, bells, terminals of every
// size and contents lost), both send the same bytes for every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>

#include "platform/real/cp437.h"
#include "platform/real/terminal_renderer.h"
#include "tests/harness/test_seed.h"

namespace {

using platform::ConsoleGrid;
using platform::TerminalSize;

// The renderer cell by cell, with strings for every choice.
class PlainRenderer {
 public:
  std::string Frame(const ConsoleGrid& grid, bool cursor_visible, bool bell, TerminalSize size) {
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
    for (int y = 1; y <= rows_; ++y) {
      for (int x = 1; x <= cols_; ++x) {
        const std::size_t at = static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2);
        if (drawn_valid_ && drawn_[at] == grid.CharAt(x, y) && drawn_[at + 1] == grid.AttrAt(x, y)) continue;
        DrawCell(out, grid, x, y);
      }
    }
    for (int y = 1; y <= ConsoleGrid::kRows; ++y) {
      for (int x = 1; x <= ConsoleGrid::kCols; ++x) {
        const std::size_t at = static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2);
        drawn_[at] = grid.CharAt(x, y);
        drawn_[at + 1] = grid.AttrAt(x, y);
      }
    }
    drawn_valid_ = true;
    MoveTo(out, grid, std::min(grid.WindowLeft() + grid.WhereX() - 1, cols_),
           std::min(grid.WindowTop() + grid.WhereY() - 1, std::max(rows_, 1)));
    if (cursor_visible_ != cursor_visible) {
      out += cursor_visible ? "\033[?25h" : "\033[?25l";
      cursor_visible_ = cursor_visible;
    }
    if (bell) out += '\a';
    return out;
  }
  void Invalidate() { drawn_valid_ = false; }

 private:
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

  static bool Known(TerminalSize size) { return size.rows > 0 && size.cols > 0; }
  static std::string Csi(int n, char final) {
    return n == 1 ? std::string("\033[") + final : "\033[" + std::to_string(n) + final;
  }
  static std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
  static const std::string& Shorter(const std::string& a, const std::string& b) {
    return b.size() < a.size() ? b : a;
  }
  static std::string Foreground(std::uint8_t attr) {
    return std::to_string(((attr & 0x08) != 0 ? 90 : 30) + kAnsi[attr & 7]);
  }
  static std::string Background(std::uint8_t attr) { return std::to_string(40 + kAnsi[(attr >> 4) & 7]); }

  void SetAttribute(std::string& out, std::uint8_t attr) {
    if (attr_ == attr) return;
    std::string params;
    auto add = [&params](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
    if (!attr_) {
      params = "0;" + Foreground(attr) + ";" + Background(attr);
      if ((attr & 0x80) != 0) add("5");
    } else {
      if ((*attr_ & 0x0F) != (attr & 0x0F)) add(Foreground(attr));
      if ((*attr_ & 0x70) != (attr & 0x70)) add(Background(attr));
      if ((*attr_ & 0x80) != (attr & 0x80)) add((attr & 0x80) != 0 ? "5" : "25");
    }
    out += "\033[" + params + "m";
    attr_ = attr;
  }

  void MoveTo(std::string& out, const ConsoleGrid& grid, int x, int y) {
    if (x == x_ && y == y_) return;
    std::string best = x == 1 && y == 1 ? "\033[H"
                       : x == 1         ? "\033[" + std::to_string(y) + "H"
                                        : "\033[" + std::to_string(y) + ";" + std::to_string(x) + "H";
    if (x_ != 0) {
      std::string horizontal;
      if (x == 1 && x_ != 1) {
        horizontal = "\r";
      } else if (x < x_) {
        horizontal = Shorter(Shorter(Repeat('\b', x_ - x), Csi(x_ - x, 'D')), Csi(x, 'G'));
      } else if (x > x_) {
        horizontal = Shorter(Csi(x - x_, 'C'), Csi(x, 'G'));
        // The unchanged cells between, drawn again, when they have the terminal's colours.
        std::optional<std::string> rewrite;
        if (y == y_ && x - x_ <= 4 && drawn_valid_) {
          rewrite.emplace();
          for (int gx = x_; gx < x && rewrite; ++gx) {
            if (grid.AttrAt(gx, y) != attr_) rewrite.reset();
            else platform::AppendCp437(*rewrite, grid.CharAt(gx, y));
          }
        }
        if (rewrite) horizontal = Shorter(horizontal, *rewrite);
      }
      std::string vertical;
      if (y < y_) vertical = Csi(y_ - y, 'A');
      if (y > y_) vertical = Shorter(Repeat('\n', y - y_), Csi(y - y_, 'B'));
      best = Shorter(best, horizontal + vertical);
    }
    out += best;
    x_ = x;
    y_ = y;
  }

  void DrawCell(std::string& out, const ConsoleGrid& grid, int x, int y) {
    MoveTo(out, grid, x, y);
    SetAttribute(out, grid.AttrAt(x, y));
    platform::AppendCp437(out, grid.CharAt(x, y));
    x_ = x < cols_ ? x + 1 : 0;
    if (x_ == 0) y_ = 0;
  }

  void DrawNotice(std::string& out, const ConsoleGrid& grid) {
    const std::string text = ("Terminal " + std::to_string(size_.cols) + "x" + std::to_string(size_.rows) +
                              " is too small for the 80x25 console: enlarge it to see every row")
                                 .substr(0, static_cast<std::size_t>(size_.cols));
    MoveTo(out, grid, 1, size_.rows);
    SetAttribute(out, 0x70);
    out += text;
    x_ = static_cast<int>(text.size()) < size_.cols ? static_cast<int>(text.size()) + 1 : 0;
    if (x_ == 0) y_ = 0;
  }

  TerminalSize size_;
  bool too_small_ = false;
  int rows_ = ConsoleGrid::kRows;
  int cols_ = ConsoleGrid::kCols;
  std::array<std::uint8_t, ConsoleGrid::kBytes> drawn_{};
  bool drawn_valid_ = false;
  std::optional<std::uint8_t> attr_;
  int x_ = 0, y_ = 0;
  std::optional<bool> cursor_visible_;
};

// One random change of the screen, of the kinds a door and a program make.
void Change(ConsoleGrid& g, std::mt19937& random) {
  auto pick = [&random](unsigned n) { return static_cast<int>(random() % n); };
  // Few attributes, so that runs of one colour come, with now and then any of them.
  const std::array<std::uint8_t, 6> attrs = {0x07, 0x07, 0x1F, 0x0F, 0x87, 0x70};
  auto attr = [&] { return pick(8) == 0 ? static_cast<std::uint8_t>(random()) : attrs[pick(attrs.size())]; };
  auto set = [&g](int x, int y, std::uint8_t c, std::uint8_t a) {
    const auto at = static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2);
    g.Memory()[at] = c;
    g.Memory()[at + 1] = a;
  };
  switch (pick(9)) {
    case 0:  // a screen of noise
      for (std::uint8_t& b : g.Memory()) b = static_cast<std::uint8_t>(random());
      break;
    case 1:  // a screen of one colour and few characters
    {
      const std::uint8_t a = attr();
      for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) set(x, y, static_cast<std::uint8_t>(" .#\xdb"[pick(4)]), a);
      }
      break;
    }
    case 2:
    case 3:  // a few cells here and there, some next to each other
      for (int n = pick(12); n >= 0; --n) {
        const int x = 1 + pick(80), y = 1 + pick(25);
        const std::uint8_t a = attr();
        for (int run = pick(6); run >= 0 && x + run <= 80; --run) {
          set(x + run, y, static_cast<std::uint8_t>(pick(4) == 0 ? random() : 'a' + pick(26)), a);
        }
      }
      break;
    case 4:  // text written, scrolling the window
    {
      g.text_attr = attr();
      std::string text;
      for (int n = pick(200); n > 0; --n) text += pick(12) == 0 ? "\r\n\a\b"[pick(4)] : static_cast<char>(' ' + pick(95));
      g.Write(text);
      break;
    }
    case 5:  // another window, the cursor in it
    {
      const int left = 1 + pick(80), top = 1 + pick(25);
      if (pick(3) == 0) g.SetWindow(1, 1, 80, 25);
      else g.SetWindow(left, top, left + pick(81 - left), top + pick(26 - top));
      break;
    }
    case 6:
      g.GotoXY(1 + pick(80), 1 + pick(25));
      break;
    case 7:
      g.ClrScr();
      break;
    default:  // nothing changes
      break;
  }
}

// The first three are large enough for the whole screen.
TerminalSize RandomSize(std::mt19937& random, bool full_size) {
  const std::array<TerminalSize, 10> sizes = {TerminalSize{},     TerminalSize{25, 80}, TerminalSize{50, 132},
                                              TerminalSize{24, 80}, TerminalSize{30, 60}, TerminalSize{10, 20},
                                              TerminalSize{1, 10},  TerminalSize{2, 1},   TerminalSize{300, 9},
                                              TerminalSize{25, 0}};
  return sizes[random() % (full_size ? 3 : sizes.size())];
}

// Runs `frames` random frames through both renderers, the terminal's size changing now
// and then; with `full_size`, it always has room for the whole screen.
void CompareFrames(unsigned seed, int frames, bool full_size) {
  std::mt19937 random(seed);
  ConsoleGrid g;
  platform::TerminalRenderer renderer;
  PlainRenderer plain;
  TerminalSize size;
  for (int i = 0; i < frames; ++i) {
    Change(g, random);
    if (random() % 12 == 0) size = RandomSize(random, full_size);
    if (random() % 40 == 0) {
      renderer.Invalidate();
      plain.Invalidate();
    }
    const bool visible = random() % 5 != 0;
    const bool bell = random() % 7 == 0;
    const std::string drawn = renderer.Frame(g, visible, bell, size);
    ASSERT_EQ(drawn, plain.Frame(g, visible, bell, size)) << "seed " << seed << ", frame " << i;
  }
}

TEST(TerminalRendererBytes, TheGlyphTableHoldsWhatAppendCp437Appends) {
  for (int b = 0; b < 256; ++b) {
    std::string appended;
    platform::AppendCp437(appended, static_cast<std::uint8_t>(b));
    const platform::Cp437Utf8& glyph = platform::Cp437Utf8Table()[static_cast<std::size_t>(b)];
    EXPECT_EQ(std::string(glyph.bytes.data(), glyph.size), appended) << b;
  }
}

TEST(TerminalRendererBytes, SameAsCellByCell) {
  const std::optional<unsigned> seed = kovi::testing::TestSeed();
  ASSERT_TRUE(seed) << "KOVI_SEED is not a number";
  for (bool full_size : {true, false}) {
    for (unsigned s : {1u, 2u, 3u, *seed}) CompareFrames(s, 1500, full_size);
  }
}

}  // namespace
