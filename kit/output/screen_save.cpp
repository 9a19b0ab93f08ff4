/*
 * Copies a rectangle of text cells from video memory into a SavedScreen and later writes it back,
 * with the cursor, colour and status page. SaveScreen checks the rectangle before it reads a cell;
 * RestoreScreen relies on that and makes no check of its own. On the screen, rows lie a full
 * screen row apart, while the saved rows are packed without gaps.
 */
#include "kit/output/screen_save.h"

#include <algorithm>

#include "kit/output/output_channel.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/supervise/status_line.h"

namespace kovi {
namespace {

constexpr std::size_t kRowBytes = 160;
// A rectangle that has cells is at most 80 wide and 25 high, so its sum reaches 105 only for the
// whole screen.
constexpr int kFullScreenSum = 80 + 25;

// Positions count from 1 but row_index from 0: top 3, row_index 0, left 5 gives 2 * 160 + 4 * 2 =
// 328.
std::size_t RowOffset(int top, int row_index, int left) {
  return static_cast<std::size_t>(top + row_index - 1) * kRowBytes + static_cast<std::size_t>(left - 1) * 2;
}

// A rectangle outside the screen would read or write beyond video memory.
void CheckRectangle(int left, int top, int width, int height) {
  bool empty = width == 0 || height == 0;
  if (!empty && (left < 1 || top < 1 || left + width - 1 > 80 || top + height - 1 > 25))
    RunTimeFailure(failure::kProgramming);
}

}  // namespace

std::unique_ptr<SavedScreen> SaveScreen(std::uint8_t left, std::uint8_t top, std::uint8_t width,
                                        std::uint8_t height) {
  CheckRectangle(left, top, width, height);
  auto saved = std::make_unique<SavedScreen>();
  *saved = {left, top, DoorWhereX(), DoorWhereY(), width, height, Door().RemoteAttr,
            Get(Door().ExitInfo, exit_info::StatusLinePage), {}};
  std::size_t row_bytes = static_cast<std::size_t>(width) * 2;
  saved->cells.resize(row_bytes * height);
  auto video = Host().VideoMemory(Door().VideoSegment);
  for (int i = 0; i < height; ++i) {
    auto from = video.begin() + static_cast<std::ptrdiff_t>(RowOffset(top, i, left));
    std::copy_n(from, row_bytes, saved->cells.begin() + static_cast<std::ptrdiff_t>(row_bytes * i));
  }
  return saved;
}

void RestoreScreen(std::unique_ptr<SavedScreen> saved) {
  LocalScreen().GotoXY(saved->cursor_x, saved->cursor_y);
  // The one saved colour came from RemoteAttr; TextAttr gets it too, whatever it held at the save.
  TextAttr() = saved->colour;
  Door().RemoteAttr = saved->colour;
  std::size_t row_bytes = static_cast<std::size_t>(saved->width) * 2;
  auto video = Host().VideoMemory(Door().VideoSegment);
  for (int i = 0; i < saved->height; ++i) {
    auto from = saved->cells.begin() + static_cast<std::ptrdiff_t>(row_bytes * i);
    std::copy_n(from, row_bytes, video.begin() + static_cast<std::ptrdiff_t>(RowOffset(saved->top, i, saved->left)));
  }
  if (saved->width + saved->height == kFullScreenSum)
    ShowStatusPage(static_cast<std::uint8_t>(saved->status_page + 10));
}

}  // namespace kovi
