// The lightbar menu (kovi/lightbar.h): the bar drawn with cursor moves on ANSI and AVATAR
// terminals, a numbered list on plain ones.
#include <kovi/lightbar.h>

#include <algorithm>
#include <string>

#include "kit/input/line_input.h"
#include "kit/input/menu_support.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"

namespace kovi {
namespace {

// A width of 0 means fit the longest item: its length plus the blank on each side, at most 80. A
// longest text of 10 gives 12. A width the menu sets is taken as it is.
std::size_t BarWidth(const Lightbar& menu) {
  if (menu.width != 0) return menu.width;
  std::size_t longest = 0;
  for (const MenuItem& item : menu.items) longest = std::max(longest, item.text.size());
  return std::min<std::size_t>(longest + 2, 80);
}

// The item's row: a blank, the text, blanks to the width (the text cut to fit).
void DrawItem(const Lightbar& menu, std::size_t i, bool bar) {
  const std::size_t width = BarWidth(menu);
  std::string text = " ";
  for (char c : menu.items[i].text)
    if (static_cast<unsigned char>(c) >= 32 && text.size() < width) text.push_back(c);
  text.resize(std::max(width, text.size()), ' ');
  SetColours(bar ? menu.bar_colour : menu.colour, bar ? menu.bar_background : menu.background);
  DoorGotoXY(menu.x, static_cast<std::uint8_t>(menu.y + i));
  DoorWrite(LiteralText(text));
}

// Needs at least one item, which RunLightbar makes sure of: with none, count - 1 would wrap. A
// first item past the end starts the bar on the last one.
MenuChoice RunBar(const Lightbar& menu) {
  const std::size_t count = menu.items.size();
  std::size_t at = std::min(menu.first, count - 1);
  for (std::size_t i = 0; i < count; ++i) DrawItem(menu, i, i == at);
  auto move_to = [&](std::size_t to) {
    // A move to the same item sends nothing; any other redraws just the two rows that change.
    if (to == at) return;
    DrawItem(menu, at, false);
    at = to;
    DrawItem(menu, at, true);
  };
  MenuChoice choice;
  for (;;) {
    // Drawing leaves the cursor behind the row's text, so it goes back to the bar before each
    // wait.
    DoorGotoXY(menu.x, static_cast<std::uint8_t>(menu.y + at));
    const Key key = ReadKey();
    if (key == KeyName::Up || key == KeyName::Left) {
      // The bar wraps round: with 3 items, Up on item 0 goes to 2, and Down on 2 goes to 0.
      move_to(at == 0 ? count - 1 : at - 1);
    } else if (key == KeyName::Down || key == KeyName::Right) {
      move_to(at + 1 == count ? 0 : at + 1);
    } else if (key == KeyName::Home || key == KeyName::PgUp) {
      move_to(0);
    } else if (key == KeyName::End || key == KeyName::PgDn) {
      move_to(count - 1);
    } else if (key == KeyName::Enter) {
      choice.chosen = true;
      break;
    } else if (key == KeyName::Esc) {
      break;
    } else if (auto item = ItemForKey(menu.items, key)) {
      move_to(*item);
      choice.chosen = true;
      break;
    }
  }
  // Esc reports the bar's last place too, with chosen not set.
  choice.index = at;
  return choice;
}

// ---- Plain terminals.

std::string Label(const Lightbar& menu, std::size_t i) {
  const char key = menu.items[i].key;
  if (static_cast<unsigned char>(key) > 32) return std::string(1, UpperLetter(key));
  return std::to_string(i + 1);
}

// Takes an item's own key or its number, counted from 1. With 12 items, 2 chooses at once because
// 20 is past the end, while 1 waits for a second digit or Enter.
MenuChoice RunList(const Lightbar& menu) {
  const std::size_t count = menu.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    DoorGotoXY(menu.x, static_cast<std::uint8_t>(menu.y + i));
    DoorWrite(LiteralText(Label(menu, i) + ") " + menu.items[i].text));
  }
  DoorWriteLine();
  DoorWrite(menu.plain_prompt);
  MenuChoice choice;
  std::size_t number = 0;  // the digits typed so far, 0 for none
  for (;;) {
    const Key key = ReadKey();
    if (key == KeyName::Esc) break;
    // Item keys count only before the first digit, and there an item whose key is a digit wins
    // over the number.
    if (auto item = ItemForKey(menu.items, key); item && number == 0) {
      DoorWrite(LiteralText(Label(menu, *item)));
      choice = {true, *item};
      break;
    }
    const std::uint8_t c = key.Character();
    // A digit that would make 0 or pass the last item is ignored without an echo: with 12 items, 5
    // after 1 does nothing.
    if (key.IsChar() && c >= '0' && c <= '9' && number * 10 + (c - '0') <= count && number * 10 + (c - '0') > 0) {
      number = number * 10 + (c - '0');
      DoorWrite(std::string(1, static_cast<char>(c)));
      if (number * 10 > count) {  // no longer number is an item's
        choice = {true, number - 1};
        break;
      }
    } else if (key == KeyName::Enter && number > 0) {
      choice = {true, number - 1};
      break;
    } else if (key == KeyName::Backspace && number > 0) {
      // Drops the last digit, as 12 becomes 1; back at 0, item keys work again.
      number /= 10;
      DoorWrite("\b \b");
    }
  }
  DoorWriteLine();
  return choice;
}

}  // namespace

// The attribute is saved before anything is drawn and put back on either path.
MenuChoice RunLightbar(const Lightbar& menu) {
  if (menu.items.empty()) return {};
  const std::uint8_t attr_before = TextAttr();
  const DoorState& d = Door();
  MenuChoice choice;
  if (d.AnsiMode || d.AvatarMode) {
    choice = RunBar(menu);
    UseTextAttr(attr_before);
    // The bar leaves the cursor on an item, so later output is moved below the menu; RunList ends
    // its own line.
    DoorGotoXY(1, static_cast<std::uint8_t>(menu.y + menu.items.size()));
  } else {
    choice = RunList(menu);
    UseTextAttr(attr_before);
  }
  return choice;
}

}  // namespace kovi
