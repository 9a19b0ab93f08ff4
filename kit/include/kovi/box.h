// A box: a frame of line characters on the caller's screen and the local console, its
// inside blanked, with an optional title in its top edge.
#pragma once

#include <cstdint>
#include <string_view>

#include <kovi/colours.h>

namespace kovi {

// The frame's characters: code page 437's single or double lines, or ASCII '+', '-' and
// '|'. The kit sends code page 437 to every terminal, plain ones too, as it does for
// display files (a caller's line set for UTF-8 gets them translated); a door for plain
// terminals that show neither asks for Ascii.
enum class BoxLines : std::uint8_t { Single, Double, Ascii };

struct Box {
  // The top left corner (column 1 to 80, row 1 to 25) and the outer size, frame included:
  // at least 2 by 2.
  std::uint8_t x = 1;
  std::uint8_t y = 1;
  std::uint8_t width = 20;
  std::uint8_t height = 5;
  BoxLines lines = BoxLines::Single;
  Colour colour = Colour::LightGray;
  Colour background = Colour::Black;  // Black to LightGray; the inside is blanked in it
  // Shown in the top edge, centred between a blank on each side, as literal text (no
  // display codes); cut to fit the width.
  std::string_view title;
};

// Draws the box row by row from the top, and leaves the cursor in the box's top left
// inner corner (x + 1, y + 1) with the box's colours set. A plain terminal, whose cursor
// goes only down and right, gets the box where the cursor can reach it (at the row asked
// for or below the cursor's), and its cursor stays after the box's bottom edge.
void DrawBox(const Box& box);

}  // namespace kovi
