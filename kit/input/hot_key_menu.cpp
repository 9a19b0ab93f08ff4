// The hot-key menu (kovi/hot_key_menu.h).
#include <kovi/hot_key_menu.h>

#include <string>

#include "kit/input/line_input.h"
#include "kit/input/menu_support.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"

namespace kovi {
namespace {

// Compared as unsigned, so code page 437 characters from 128 up pass; with a signed char they
// would be negative and fail. Space (32) and the control codes do not pass.
bool Printable(char c) { return static_cast<unsigned char>(c) > 32; }

void ShowItems(const HotKeyMenu& menu) {
  for (const MenuItem& item : menu.items) {
    if (Printable(item.key)) {
      DoorTextColor(menu.text_colour);
      DoorWrite("[");
      DoorTextColor(menu.key_colour);
      DoorWrite(LiteralText(std::string(1, UpperLetter(item.key))));
      DoorTextColor(menu.text_colour);
      DoorWrite("] ");
    } else {
      DoorTextColor(menu.text_colour);
    }
    DoorWriteLine(LiteralText(item.text));
  }
}

}  // namespace

MenuChoice RunHotKeyMenu(const HotKeyMenu& menu) {
  const std::uint8_t attr_before = TextAttr();
  bool any_key = false;
  for (const MenuItem& item : menu.items) any_key = any_key || item.key != 0;
  if (menu.show_items) ShowItems(menu);
  // ShowItems leaves its own colour set, so the prompt needs the caller's attribute back.
  UseTextAttr(attr_before);
  DoorWrite(menu.prompt);
  MenuChoice choice;
  // With no item key and no Esc to cancel, no key could end the loop below.
  if (!any_key && !menu.esc_cancels) return choice;
  for (;;) {
    const Key key = ReadKey();
    // Tested before the items, so a cancelling Esc wins over an item that has Esc as its key.
    if (key == KeyName::Esc && menu.esc_cancels) break;
    if (auto item = ItemForKey(menu.items, key)) {
      choice.chosen = true;
      choice.index = *item;
      const char shown = menu.items[*item].key;
      // Echoes the item's own key in upper case; one such as Enter (13) is not echoed.
      if (Printable(shown)) DoorWrite(LiteralText(std::string(1, UpperLetter(shown))));
      break;
    }
  }
  DoorWriteLine();
  UseTextAttr(attr_before);
  return choice;
}

}  // namespace kovi
