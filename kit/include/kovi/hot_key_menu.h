// A hot-key menu: a list of items, each with its key, and a prompt; one key chooses.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <kovi/colours.h>
#include <kovi/menu_item.h>

namespace kovi {

struct HotKeyMenu {
  std::vector<MenuItem> items;
  // Each item is shown on a line of its own as "[K] text" (K the key, a letter in upper
  // case) before the prompt; false shows the prompt alone, for a door that has drawn its
  // own menu.
  bool show_items = true;
  Colour key_colour = Colour::White;
  Colour text_colour = Colour::LightGray;
  // Shown after the list (display codes act), e.g. "Your choice: ".
  std::string_view prompt;
  // Esc ends the menu with nothing chosen; false waits on for an item's key.
  bool esc_cancels = false;
};

// Shows the menu and waits for one of the items' keys (a letter in either case), or Esc
// where it cancels; every other key is passed over. The key chosen is shown after the
// prompt (a letter in upper case, as listed), then a line end. The colours are those
// from before the call.
MenuChoice RunHotKeyMenu(const HotKeyMenu& menu);

}  // namespace kovi
