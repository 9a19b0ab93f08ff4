// Saving a rectangle of the local screen with the cursor, the colour and the status-line
// page, and putting it back. Only the local console is involved.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kovi {

struct SavedScreen {
  std::uint8_t left = 1;
  std::uint8_t top = 1;
  std::uint8_t cursor_x = 1;
  std::uint8_t cursor_y = 1;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t colour = 7;
  std::uint8_t status_page = 10;
  std::vector<std::uint8_t> cells;  // height rows of width cells, character then attribute
};

// The rectangle must lie within the 80 by 25 screen.
std::unique_ptr<SavedScreen> SaveScreen(std::uint8_t left, std::uint8_t top, std::uint8_t width,
                                        std::uint8_t height);
// Puts the saved cells, cursor and colour back; a full screen also gets its status page
// redrawn. The record is used up.
void RestoreScreen(std::unique_ptr<SavedScreen> saved);

}  // namespace kovi
