// A lightbar menu: the items one above the other, a bar of its own colours on one of
// them; the caller moves the bar and chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <kovi/colours.h>
#include <kovi/menu_item.h>

namespace kovi {

struct Lightbar {
  std::vector<MenuItem> items;
  // The first item's place; each item takes the row below the one before.
  std::uint8_t x = 1;
  std::uint8_t y = 1;
  // Each item is shown as a blank, its text and blanks to this width; 0 makes it two
  // more than the longest text.
  std::uint8_t width = 0;
  Colour colour = Colour::LightGray;
  Colour background = Colour::Black;
  Colour bar_colour = Colour::White;
  Colour bar_background = Colour::Blue;
  // The item the bar is on first.
  std::size_t first = 0;
  // Shown after the numbered list on a plain terminal (display codes act).
  std::string_view plain_prompt = "Your choice: ";
};

// Shows the menu and waits: Up and Left move the bar to the item above, Down and Right
// to the one below (from the last to the first and back round), Home and PgUp to the
// first, End and PgDn to the last; Enter chooses the item under the bar, an item's key
// moves the bar there and chooses it, and Esc ends with nothing chosen. The bar stays on
// the item, the colours are those from before the call, and the cursor is left at the
// start of the row under the menu. A menu without items ends at once with nothing
// chosen.
//
// A plain terminal (neither ANSI nor AVATAR in the caller's record, which a local
// session follows too), which cannot move its cursor up, gets a list instead: each item on a
// line after its key, or its number (from 1) when it has none, and then plain_prompt.
// The caller presses an item's key, or types its number (it is taken as soon as no
// longer number is possible, else with Enter; Backspace takes a digit back), or Esc. The
// choice's key or number stays shown, and the cursor goes to the next line.
MenuChoice RunLightbar(const Lightbar& menu);

}  // namespace kovi
