// What the menus (kovi/lightbar.h, kovi/hot_key_menu.h) offer: items, each a text and a
// key, and what the caller chose.
#pragma once

#include <cstddef>
#include <string>

namespace kovi {

struct MenuItem {
  // Shown as literal text: display codes in it do not act.
  std::string text;
  // The key that chooses the item: a letter in either case chooses it, any other
  // character only itself. 0 for none.
  char key = 0;
};

// How a menu ended: with an item chosen, or with Esc (only where the menu takes Esc).
struct MenuChoice {
  bool chosen = false;
  // The item chosen; with Esc, the item the lightbar was on.
  std::size_t index = 0;
};

}  // namespace kovi
