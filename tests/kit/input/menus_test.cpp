// The lightbar and the hot-key menu in whole sessions: the caller's keys (and the
// sysop's) move the bar and choose, on ANSI, AVATAR and plain terminals, and the caller's
// screen and the local one show the menu.
#include <kovi/hot_key_menu.h>
#include <kovi/lightbar.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/session/open_session.h"
#include "tests/harness/caller_screen.h"
#include "tests/harness/caller_terminal.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::CallerOn;
using testing::CallerScreen;
using testing::DoorSession;
using testing::LocalAttr;
using testing::Terminal;

// An extended key as the local keyboard gives it, a 0 and then the scan code: Ext(72) is Up and
// Ext(80) is Down. The zero is built with a count because a literal "\0" would become an empty
// string.
std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Run is given a function without arguments, so the menu goes in and the choice comes out through
// these. attr_after is shared with the hot-key menu's tests further down.
Lightbar bar_menu;
MenuChoice bar_choice;
std::uint8_t attr_after = 0;

// Green is set first so that the attribute read afterwards, 0x02, proves that the menu put the
// colours back.
void RunsTheBar() {
  OpenSession();
  DoorTextColor(Colour::Green);
  bar_choice = RunLightbar(bar_menu);
  attr_after = TextAttr();
}

// A key of 0 means the item has no hot key; a plain terminal then shows its number instead. The
// bar starts at column 5 and the text one cell further in, so "Alpha" begins at column 6.
Lightbar ThreeItems() {
  Lightbar m;
  m.items = {{"Alpha", 0}, {"Beta", 'b'}, {"Gamma", 0}};
  m.x = 5;
  m.y = 3;
  return m;
}

// first is the item the bar starts on, index the one it must end on. index is checked after Esc
// too, where it tells where the bar stood although chosen is false.
struct BarCase {
  const char* title;
  Terminal terminal;
  std::string caller_keys;
  std::string sysop_keys;
  std::size_t first;
  bool chosen;
  std::size_t index;
  friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.title; }
};

class LightbarKeys : public ::testing::TestWithParam<BarCase> {};

TEST_P(LightbarKeys, MoveTheBarAndChoose) {
  const BarCase& c = GetParam();
  DoorSession s;
  CallerOn(s, c.terminal);
  if (!c.caller_keys.empty()) s.Sim().CallerTypes(c.caller_keys, 200);
  if (!c.sysop_keys.empty()) s.Sim().Keys(c.sysop_keys, 200);
  bar_menu = ThreeItems();
  // Set after ThreeItems, which replaces the whole menu.
  bar_menu.first = c.first;
  bar_choice = {};
  EXPECT_EQ(s.Run(RunsTheBar), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted()) << "the menu ended on its keys";
  EXPECT_EQ(bar_choice.chosen, c.chosen);
  EXPECT_EQ(bar_choice.index, c.index);
  EXPECT_EQ(attr_after, 0x02) << "the colours from before";
  const CallerScreen caller(s.CallerGot());
  // The items where the menu put them, on both screens; the bar (white on blue) on the
  // item it ended on, the others in the menu's colours.
  const std::vector<std::string> rows = {"     Alpha", "     Beta", "     Gamma"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(caller.Row(3 + i), rows[static_cast<std::size_t>(i)]);
    EXPECT_EQ(s.ScreenRow(3 + i), rows[static_cast<std::size_t>(i)]);
    // The bar is the longest text, five characters, and a blank on either side: columns 5 to 11.
    // Checking each cell finds a bar that was moved away without its old row being repainted.
    for (int x = 5; x < 5 + 7; ++x)
      EXPECT_EQ(LocalAttr(s, x, 3 + i), static_cast<std::size_t>(i) == c.index ? 0x1F : 0x07) << "row " << 3 + i;
  }
  EXPECT_EQ(LocalAttr(s, 12, 3), 0x03) << "the bar's width is the longest text and two";
}

// The bar wraps at both ends, while PgUp and PgDn go to the first and the last item. In PgDnPgUp
// it goes from 0 to 2, back to 0, then down to 1. A hot key needs no Enter and takes the bar
// along: after "B" the colours are expected on Beta.
INSTANTIATE_TEST_SUITE_P(
    Table, LightbarKeys,
    ::testing::Values(BarCase{"EnterChoosesTheFirst", Terminal::Ansi, "\r", "", 0, true, 0},
                      BarCase{"DownDown", Terminal::Ansi, "\x1b[B\x1b[B\r", "", 0, true, 2},
                      BarCase{"UpFromTheFirstGoesRound", Terminal::Ansi, "\x1b[A\r", "", 0, true, 2},
                      BarCase{"DownFromTheLastGoesRound", Terminal::Ansi, "\x1b[B\r", "", 2, true, 0},
                      BarCase{"RightAndLeft", Terminal::Ansi, "\x1b[C\x1b[C\x1b[D\r", "", 0, true, 1},
                      BarCase{"End", Terminal::Ansi, "\x1b[F\r", "", 0, true, 2},
                      BarCase{"Home", Terminal::Ansi, "\x1b[1~\r", "", 2, true, 0},
                      BarCase{"PgDnPgUp", Terminal::Avatar, "\x1b[6~\x1b[5~\x1b[B\r", "", 0, true, 1},
                      BarCase{"HotKeyChoosesInEitherCase", Terminal::Ansi, "B", "", 0, true, 1},
                      BarCase{"OtherKeysPassedOver", Terminal::Ansi, "xq\x1bOP\r", "", 1, true, 1},
                      BarCase{"EscCancelsWhereTheBarIs", Terminal::Ansi, "\x1b[B\x1b", "", 0, false, 1},
                      BarCase{"FirstBeyondTheEndIsTheLast", Terminal::Ansi, "\r", "", 9, true, 2},
                      BarCase{"SysopsCursorKeys", Terminal::Avatar, "", Ext(80) + Ext(80) + Ext(72) + "\r", 0, true,
                              1}),
    [](const auto& p) { return std::string(p.param.title); });

// ---- A plain terminal gets a numbered list.

struct ListCase {
  // items is the length of the list and must be at least 3, as the three fixed items are always
  // there. prompt_row holds the prompt with the choice echoed after it.
  const char* title;
  std::size_t items;
  std::string keys;
  bool chosen;
  std::size_t index;
  std::string prompt_row;
  friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.title; }
};

class LightbarOnAPlainTerminal : public ::testing::TestWithParam<ListCase> {};

TEST_P(LightbarOnAPlainTerminal, IsAListChosenByNumberOrKey) {
  const ListCase& c = GetParam();
  DoorSession s;
  CallerOn(s, Terminal::Plain);
  s.Sim().CallerTypes(c.keys, 200);
  bar_menu = ThreeItems();
  // The added items are named after their number in the list, so index 3 is "Item4".
  for (std::size_t i = 3; i < c.items; ++i) bar_menu.items.push_back({"Item" + std::to_string(i + 1), 0});
  bar_choice = {};
  EXPECT_EQ(s.Run(RunsTheBar), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted()) << "the menu ended on its keys";
  EXPECT_EQ(bar_choice.chosen, c.chosen);
  EXPECT_EQ(bar_choice.index, c.index);
  EXPECT_EQ(attr_after, 0x02);
  const CallerScreen caller(s.CallerGot());
  // An item without a key is listed by its number, one with a key by that key in upper case. Beta
  // is still the second item, so "2" chooses it as well as "b".
  EXPECT_EQ(caller.Row(3), "    1) Alpha");
  EXPECT_EQ(caller.Row(4), "    B) Beta");
  EXPECT_EQ(caller.Row(5), "    3) Gamma");
  // The prompt comes right below the last item: row 6 for three items, row 15 for twelve.
  const int prompt_y = 3 + static_cast<int>(c.items);
  EXPECT_EQ(caller.Row(prompt_y), c.prompt_row);
  EXPECT_EQ(s.ScreenRow(prompt_y), c.prompt_row);
  // The menu ends the prompt's line, after Esc as well, so that what the door writes next starts
  // on a fresh row.
  EXPECT_EQ(caller.Y(), prompt_y + 1);
  EXPECT_EQ(caller.X(), 1);
}

// A digit is taken at once when no longer number could begin with it. Among twelve items "2"
// chooses directly, since 20 is too high, but "1" may still become 10, 11 or 12 and waits for a
// second digit or Enter. Backspace takes a waiting digit back: "1", Backspace, "4" gives index 3.
// With three items "0495x1" passes over everything up to the final 1.
INSTANTIATE_TEST_SUITE_P(
    Table, LightbarOnAPlainTerminal,
    ::testing::Values(ListCase{"OneDigit", 3, "3", true, 2, "Your choice: 3"},
                      ListCase{"KeyInEitherCase", 3, "b", true, 1, "Your choice: B"},
                      ListCase{"NumberOfAnItemWithAKey", 3, "2", true, 1, "Your choice: 2"},
                      ListCase{"OutOfRangePassedOver", 3, "0495x1", true, 0, "Your choice: 1"},
                      ListCase{"EscCancels", 3, "\x1b", false, 0, "Your choice:"},
                      ListCase{"TwoDigits", 12, "12", true, 11, "Your choice: 12"},
                      ListCase{"OneOfTwelveWaitsForEnter", 12, "1\r", true, 0, "Your choice: 1"},
                      ListCase{"DigitTakenBack", 12, "1\b4", true, 3, "Your choice: 4"},
                      ListCase{"TwoOfTwelveTakenAtOnce", 12, "2", true, 1, "Your choice: 2"}),
    [](const auto& p) { return std::string(p.param.title); });

// An empty menu ends at once.
TEST(Lightbar, WithoutItemsEndsAtOnceWithNothingChosen) {
  DoorSession s;
  CallerOn(s, Terminal::Ansi);
  bar_menu = Lightbar{};
  // Starts as a made choice, so that the false checked below can come only from the menu's own
  // result.
  bar_choice = {true, 5};
  EXPECT_EQ(s.Run(RunsTheBar), 0);
  EXPECT_FALSE(bar_choice.chosen);
}

// In a local session with an ANSI terminal in the record the sysop's keys move the bar.
TEST(Lightbar, InALocalSessionTheSysopsKeysMoveIt) {
  DoorSession s;
  Set(s.exit_info, exit_info::UserAttributes, 0x08);
  s.Install();
  s.Sim().Keys(Ext(80) + "\r", 200);
  bar_menu = ThreeItems();
  bar_choice = {};
  EXPECT_EQ(s.Run(RunsTheBar), 0);
  EXPECT_TRUE(bar_choice.chosen);
  EXPECT_EQ(bar_choice.index, 1u);
  // Five blanks before the text mean the bar was drawn; the numbered list would show "    B) Beta"
  // here.
  EXPECT_EQ(s.ScreenRow(4), "     Beta");
  EXPECT_EQ(LocalAttr(s, 5, 4), 0x1F);
}

// ---- The hot-key menu.

HotKeyMenu key_menu;
MenuChoice key_choice;

// "after" shows where the menu left the cursor: it must land on the row below the prompt. The
// attribute is read before it is written.
void RunsTheKeyMenu() {
  OpenSession();
  DoorTextColor(Colour::Green);
  key_choice = RunHotKeyMenu(key_menu);
  attr_after = TextAttr();
  DoorWrite("after");
}

// prompt_row ends with the chosen key in upper case, whichever case was typed or given in the
// item; after Esc nothing follows the prompt.
struct HotKeyCase {
  const char* title;
  Terminal terminal;
  bool esc_cancels;
  std::string keys;
  bool chosen;
  std::size_t index;
  std::string prompt_row;
  friend void PrintTo(const HotKeyCase& c, std::ostream* os) { *os << c.title; }
};

class HotKeyMenuKeys : public ::testing::TestWithParam<HotKeyCase> {};

TEST_P(HotKeyMenuKeys, ChooseByTheItemsKeys) {
  const HotKeyCase& c = GetParam();
  DoorSession s;
  CallerOn(s, c.terminal);
  s.Sim().CallerTypes(c.keys, 200);
  key_menu = HotKeyMenu{};
  // The keys are given in both cases, since either must match. The last text holds a colour code
  // that must appear as plain characters, whereas the code in the prompt below takes effect.
  key_menu.items = {{"Vote", 'v'}, {"Results", 'R'}, {"`f12:Quit", '?'}};
  key_menu.prompt = "`f14:Choose: ";
  key_menu.esc_cancels = c.esc_cancels;
  key_choice = {};
  EXPECT_EQ(s.Run(RunsTheKeyMenu), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted()) << "the menu ended on its keys";
  EXPECT_EQ(key_choice.chosen, c.chosen);
  EXPECT_EQ(key_choice.index, c.index);
  EXPECT_EQ(attr_after, 0x02);
  const CallerScreen caller(s.CallerGot());
  // Three items, the prompt on row 4 and the text written after the menu on row 5. The third row
  // keeps its "`f12:" and the prompt's row has lost its "`f14:".
  const std::vector<std::string> rows = {"[V] Vote", "[R] Results", "[?] `f12:Quit", c.prompt_row, "after"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(caller.Row(static_cast<int>(i) + 1), rows[i]);
    EXPECT_EQ(s.ScreenRow(static_cast<int>(i) + 1), rows[i]);
  }
  // Colour 14 from the prompt's code is 0x0E on black, seen on the first letter of "Choose".
  EXPECT_EQ(LocalAttr(s, 1, 4), 0x0E) << "the prompt's code acts";
  // In "[V] Vote" the key stands in column 2 between its brackets and the text starts in column 5.
  EXPECT_EQ(LocalAttr(s, 2, 1), 0x0F) << "the key in its colour";
  EXPECT_EQ(LocalAttr(s, 5, 1), 0x07) << "the text in its colour";
}

// Enter and the cursor keys mean nothing here and are passed over like any key without an item.
// Esc does the same unless esc_cancels is set: "\x1bv" then goes on to choose Vote, as Esc and a
// "v" form no key sequence.
INSTANTIATE_TEST_SUITE_P(
    Table, HotKeyMenuKeys,
    ::testing::Values(HotKeyCase{"LowerCaseKey", Terminal::Ansi, false, "v", true, 0, "Choose: V"},
                      HotKeyCase{"UpperCaseKeyOfALowerCaseItem", Terminal::Plain, false, "V", true, 0, "Choose: V"},
                      HotKeyCase{"LowerCaseKeyOfAnUpperCaseItem", Terminal::Avatar, false, "r", true, 1, "Choose: R"},
                      HotKeyCase{"OtherKeysPassedOver", Terminal::Ansi, false, "x\r\x1b[A?", true, 2, "Choose: ?"},
                      HotKeyCase{"EscPassedOverUnlessItCancels", Terminal::Ansi, false, "\x1bv", true, 0, "Choose: V"},
                      HotKeyCase{"EscCancels", Terminal::Plain, true, "\x1b", false, 0, "Choose:"}),
    [](const auto& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace kovi
