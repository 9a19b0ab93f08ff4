// The console grid's writing a run at a time against a plain model of the console that
// takes one byte at a time and moves every row when it scrolls: random bytes (bells,
// backspaces, line ends, text that wraps and scrolls, and long runs drawn at once),
// cursor moves, line insertion and deletion, clears and direct cell writes, in windows of
// several sizes. The grid must show the model's cells whichever way it is read, and
// writing a byte at a time must give the same screen as writing the bytes in runs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "platform/console_grid.h"

namespace {

using platform::ConsoleGrid;

constexpr int kCols = ConsoleGrid::kCols;
constexpr int kRows = ConsoleGrid::kRows;

// The console as its operations are described, a byte at a time.
struct Model {
  std::array<std::uint8_t, ConsoleGrid::kBytes> cells{};
  int left = 1, top = 1, right = kCols, bottom = kRows;
  int x = 1, y = 1;
  std::uint8_t attr = 7;
  int bells = 0;

  static std::size_t At(int sx, int sy) { return static_cast<std::size_t>((sy - 1) * kCols + (sx - 1)) * 2; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  void Put(int sx, int sy, std::uint8_t ch, std::uint8_t a) {
    cells[At(sx, sy)] = ch;
    cells[At(sx, sy) + 1] = a;
  }
  void Blank(int sy, int from, int to) {
    for (int sx = from; sx <= to; ++sx) Put(sx, sy, ' ', attr);
  }
  void Copy(int from_y, int to_y) {
    for (int sx = left; sx <= right; ++sx) {
      cells[At(sx, to_y)] = cells[At(sx, from_y)];
      cells[At(sx, to_y) + 1] = cells[At(sx, from_y) + 1];
    }
  }
  void Down() {
    if (++y <= Height()) return;
    for (int sy = top; sy < bottom; ++sy) Copy(sy + 1, sy);
    Blank(bottom, left, right);
    y = Height();
  }
  void Byte(std::uint8_t c) {
    if (c == 7) {
      ++bells;
    } else if (c == 8) {
      if (x > 1) --x;
    } else if (c == 10) {
      Down();
    } else if (c == 13) {
      x = 1;
    } else {
      Put(left + x - 1, top + y - 1, c, attr);
      if (++x > Width()) {
        x = 1;
        Down();
      }
    }
  }
  void InsLine() {
    const int row = top + y - 1;
    for (int sy = bottom; sy > row; --sy) Copy(sy - 1, sy);
    Blank(row, left, right);
  }
  void DelLine() {
    const int row = top + y - 1;
    for (int sy = row; sy < bottom; ++sy) Copy(sy + 1, sy);
    Blank(bottom, left, right);
  }
};

struct Window {
  int left, top, right, bottom;
};

// The whole screen, the door's window above a status line, a narrow box, one row, one
// column and a single cell.
const Window kWindows[] = {{1, 1, 80, 25}, {1, 1, 80, 23}, {3, 2, 80, 24}, {11, 6, 20, 10},
                           {1, 5, 80, 5},  {1, 1, 1, 25},  {7, 7, 7, 7}};

// Mostly letters, often the bytes that move the cursor, sometimes other controls and
// bytes above 127, which are drawn. In long spans the bytes that move the cursor are
// rare, so that runs of every length up to a row's width are drawn, and the bytes 0 to
// 13 that are drawn and 255 (the low byte of "no stop") come among them.
std::uint8_t RandomByte(std::mt19937& random, bool long_spans) {
  static constexpr std::uint8_t kMoves[] = {7, 8, 10, 13, 13, 10};
  static constexpr std::uint8_t kDrawnLow[] = {0, 1, 6, 9, 11, 12, 255};
  if (long_spans) {
    const unsigned pick = random() % 128;
    if (pick < 2) return kMoves[random() % 6];
    if (pick < 6) return kDrawnLow[random() % 7];
    return static_cast<std::uint8_t>('a' + random() % 26);
  }
  const unsigned pick = random() % 16;
  if (pick < 4) return kMoves[random() % 6];
  if (pick == 4) return static_cast<std::uint8_t>(random() % 32);
  if (pick == 5) return static_cast<std::uint8_t>(128 + random() % 128);
  return static_cast<std::uint8_t>('a' + random() % 26);
}

class Trial {
 public:
  Trial(Window first, unsigned seed, bool long_spans) : random_(seed), long_spans_(long_spans) {
    for (ConsoleGrid* g : {&runs_, &bytes_}) {
      auto m = g->Memory();
      for (std::size_t i = 0; i < m.size(); i += 2) m[i] = '.';
    }
    for (std::size_t i = 0; i < model_.cells.size(); i += 2) {
      model_.cells[i] = '.';
      model_.cells[i + 1] = 7;
    }
    SetWindow(first);
  }

  void Step() {
    const unsigned pick = random_() % 100;
    if (pick < 60) {
      WriteBytes();
    } else if (pick < 68) {
      const auto attr = static_cast<std::uint8_t>(random_());
      runs_.text_attr = bytes_.text_attr = model_.attr = attr;
    } else if (pick < 76) {
      GotoXY(static_cast<int>(random_() % 84), static_cast<int>(random_() % 28));
    } else if (pick < 80) {
      runs_.InsLine();
      bytes_.InsLine();
      model_.InsLine();
    } else if (pick < 84) {
      runs_.DelLine();
      bytes_.DelLine();
      model_.DelLine();
    } else if (pick < 88) {
      runs_.ClrEol();
      bytes_.ClrEol();
      model_.Blank(model_.top + model_.y - 1, model_.left + model_.x - 1, model_.right);
    } else if (pick < 89) {
      runs_.ClrScr();
      bytes_.ClrScr();
      for (int sy = model_.top; sy <= model_.bottom; ++sy) model_.Blank(sy, model_.left, model_.right);
      model_.x = model_.y = 1;
    } else if (pick < 93) {
      PutCell();
    } else if (pick < 98) {
      CompareMemory();
    } else {
      SetWindow(kWindows[random_() % std::size(kWindows)]);
    }
    CompareCursorAndSomeCells();
  }

  // Every cell, as video memory, after reading it through the cell accessors.
  void CompareMemory() {
    for (int sy = 1; sy <= kRows; ++sy) {
      for (int sx = 1; sx <= kCols; ++sx) {
        ASSERT_EQ(runs_.CharAt(sx, sy), model_.cells[Model::At(sx, sy)]) << sx << "," << sy;
        ASSERT_EQ(runs_.AttrAt(sx, sy), model_.cells[Model::At(sx, sy) + 1]) << sx << "," << sy;
      }
    }
    ASSERT_EQ(std::memcmp(runs_.Memory().data(), model_.cells.data(), ConsoleGrid::kBytes), 0);
    ASSERT_EQ(std::memcmp(bytes_.Memory().data(), model_.cells.data(), ConsoleGrid::kBytes), 0);
    const ConsoleGrid& seen = runs_;
    ASSERT_EQ(std::memcmp(seen.Memory().data(), model_.cells.data(), ConsoleGrid::kBytes), 0);
    ASSERT_EQ(runs_.TakeBells(), model_.bells);
    ASSERT_EQ(bytes_.TakeBells(), model_.bells);
    model_.bells = 0;
  }

 private:
  // The same bytes in pieces of random length to one grid, a byte at a time to the other.
  // Some pieces are written up to a byte that stops the run, which then goes on its own.
  void WriteBytes() {
    std::string text(random_() % 300, '\0');
    for (char& c : text) c = static_cast<char>(RandomByte(random_, long_spans_));
    for (std::size_t at = 0; at < text.size();) {
      const std::string_view piece = std::string_view(text).substr(at, random_() % 120);
      if (random_() % 2 == 0) {
        runs_.Write(piece);
        at += piece.size();
        continue;
      }
      const char stop = static_cast<char>(RandomByte(random_, long_spans_));
      const std::size_t written = runs_.WriteUntil(piece, stop);
      ASSERT_EQ(written, std::min(piece.find(stop), piece.size()));
      at += written;
      if (written < piece.size()) runs_.WriteChar(static_cast<std::uint8_t>(text[at++]));
    }
    for (char c : text) {
      bytes_.WriteChar(static_cast<std::uint8_t>(c));
      model_.Byte(static_cast<std::uint8_t>(c));
    }
  }

  void GotoXY(int x, int y) {
    runs_.GotoXY(x, y);
    bytes_.GotoXY(x, y);
    if (x < 1 || y < 1 || x > model_.Width() || y > model_.Height()) return;
    model_.x = x;
    model_.y = y;
  }

  // A cell written into video memory, as the status line and saved screens are.
  void PutCell() {
    const int sx = 1 + static_cast<int>(random_() % kCols), sy = 1 + static_cast<int>(random_() % kRows);
    const auto ch = static_cast<std::uint8_t>('A' + random_() % 26);
    for (ConsoleGrid* g : {&runs_, &bytes_}) {
      g->Memory()[Model::At(sx, sy)] = ch;
      g->Memory()[Model::At(sx, sy) + 1] = 0x4F;
    }
    model_.Put(sx, sy, ch, 0x4F);
  }

  void SetWindow(Window w) {
    ASSERT_TRUE(runs_.SetWindow(w.left, w.top, w.right, w.bottom));
    ASSERT_TRUE(bytes_.SetWindow(w.left, w.top, w.right, w.bottom));
    model_.left = w.left;
    model_.top = w.top;
    model_.right = w.right;
    model_.bottom = w.bottom;
    model_.x = model_.y = 1;
  }

  void CompareCursorAndSomeCells() {
    for (const ConsoleGrid* g : {&runs_, &bytes_}) {
      ASSERT_EQ(g->WhereX(), model_.x);
      ASSERT_EQ(g->WhereY(), model_.y);
    }
    for (int i = 0; i < 4; ++i) {
      const int sx = 1 + static_cast<int>(random_() % kCols), sy = 1 + static_cast<int>(random_() % kRows);
      ASSERT_EQ(runs_.CharAt(sx, sy), model_.cells[Model::At(sx, sy)]) << sx << "," << sy;
      ASSERT_EQ(bytes_.AttrAt(sx, sy), model_.cells[Model::At(sx, sy) + 1]) << sx << "," << sy;
    }
    const int sy = 1 + static_cast<int>(random_() % kRows);
    std::string row;
    for (int sx = 1; sx <= kCols; ++sx) row += static_cast<char>(model_.cells[Model::At(sx, sy)]);
    ASSERT_EQ(runs_.RowText(sy), row) << "row " << sy;
  }

  std::mt19937 random_;
  bool long_spans_;
  ConsoleGrid runs_, bytes_;
  Model model_;
};

TEST(ConsoleGridRuns, DrawsAsTheByteAtATimeConsoleInEveryWindow) {
  for (const bool long_spans : {false, true}) {
    for (const Window& w : kWindows) {
      for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "window " << w.left << "," << w.top << "," << w.right << ","
                                        << w.bottom << " seed " << seed << (long_spans ? ", long spans" : ""));
        Trial trial(w, seed, long_spans);
        for (int step = 0; step < 400 && !testing::Test::HasFatalFailure(); ++step) trial.Step();
        if (!testing::Test::HasFatalFailure()) trial.CompareMemory();
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// A copy of the grid, taken while its window has scrolled, shows the same screen.
TEST(ConsoleGridRuns, ACopyTakenAfterScrollingShowsTheSameScreen) {
  ConsoleGrid g;
  g.SetWindow(1, 1, 80, 23);
  for (int i = 0; i < 40; ++i) g.Write("line " + std::to_string(i) + "\r\n");
  const ConsoleGrid copy = g;
  EXPECT_EQ(copy.RowText(1), "line 18" + std::string(73, ' '));
  EXPECT_EQ(copy.RowText(22), "line 39" + std::string(73, ' '));
  EXPECT_EQ(std::memcmp(copy.Memory().data(), g.Memory().data(), ConsoleGrid::kBytes), 0);
  EXPECT_EQ(g.Memory()[0], 'l');
  EXPECT_EQ(g.Memory()[21 * 160 + 5 * 2], '3');
}

}  // namespace
