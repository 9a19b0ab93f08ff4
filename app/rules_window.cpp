/*
 * Pages the rules file through a window, steered by the two-line lightbar. RunRulesWindow owns the
 * position; each round it blanks the window, has ShowRulesPage print a page and note whether the
 * file ended, then waits in RunLightbar. The upper bar goes on by one window-full, the lower one
 * back. Each page opens the file afresh, so only the position and the highlight carry over between
 * rounds.
 */
#include "app/rules_window.h"

#include <kovi/files.h>
#include <kovi/output.h>
#include <kovi/session.h>

#include "app/door_files.h"

namespace norvel {
namespace {

constexpr std::size_t kRulesLineLength = 80;

// The screen calls take bytes, so only the low one is kept: 300 becomes 44 and -1 becomes 255.
std::uint8_t Low(std::int16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

// The bars are drawn once, the upper one chosen; paging keeps the highlight as it is.
void DrawInitialBars(const DoorSettings& s) {
  kovi::DoorGotoXY(Low(s.MENU_X_POS), Low(s.MENU_Y_POS));
  kovi::DoorTextColor(Low(s.LIGHTBAR_FOREGROUND_COLOR));
  kovi::DoorTextBackground(Low(s.LIGHTBAR_BACKGROUND_COLOR));
  kovi::DoorWriteLine(s.BAR_1);
  kovi::DoorGotoXY(Low(s.MENU_X_POS), Low(static_cast<std::int16_t>(s.MENU_Y_POS + 1)));
  kovi::DoorTextColor(Low(s.MENU_COLOR));
  kovi::DoorTextBackground(0);
  kovi::DoorWriteLine(s.BAR_2);
}

void BlankRulesWindow(const DoorSettings& s) {
  kovi::DoorTextBackground(0);
  kovi::DoorTextColor(Low(s.TEXT_COLOR));
  // Rows count from 1, so the window starts one row below WINDOW_Y_POS: a position of 5 and a
  // length of 3 blank rows 6, 7 and 8.
  for (int i = 1; i <= s.WINDOW_LENGTH; ++i) {
    kovi::DoorGotoXY(Low(s.WINDOW_X_POS), Low(static_cast<std::int16_t>(s.WINDOW_Y_POS + i)));
    kovi::DoorRepeatChar(' ', Low(s.WINDOW_WIDTH));
  }
}

}  // namespace

void ShowRulesPage(const DoorSettings& s, RulesPosition& position) {
  kovi::DoorTextBackground(0);
  kovi::DoorTextColor(Low(s.TEXT_COLOR));
  kovi::TextFile rules;
  if (!kovi::OpenTextFile(rules, kovi::Door().ProgramDir + kRulesFile)) {
    kovi::DoorGotoXY(Low(s.WINDOW_X_POS), Low(s.WINDOW_Y_POS));
    kovi::DoorWriteLine("ERROR ! NORVEL.TXT is not available.");
    return;
  }
  for (int i = 1; i <= position.RulesTopLine; ++i) {
    if (!kovi::TextEof(rules)) kovi::ReadTextLine(rules, kRulesLineLength);
  }
  // WINDOW_WIDTH is taken as it was given: a width of 300 cuts nothing of a line of 80.
  auto width = static_cast<std::size_t>(static_cast<std::uint16_t>(s.WINDOW_WIDTH));
  for (int i = 1; i <= s.WINDOW_LENGTH; ++i) {
    // Rows past the end of the rules are left as they are, which is blank because RunRulesWindow
    // clears the window first.
    if (kovi::TextEof(rules)) continue;
    kovi::ShortString line = kovi::ReadTextLine(rules, kRulesLineLength);
    kovi::DoorGotoXY(Low(s.WINDOW_X_POS), Low(static_cast<std::int16_t>(s.WINDOW_Y_POS + i)));
    line.Truncate(width);
    kovi::DoorWrite(line);
  }
  // Tested after the page is read, so 40 lines in a window of 20 set it on the second page and no
  // empty third one follows.
  position.RulesAtEnd = kovi::TextEof(rules);
  kovi::CloseTextFile(rules);
}

void RunRulesWindow(const DoorSettings& s, Lightbar& bar) {
  RulesPosition position;
  DrawInitialBars(s);
  while (!position.RulesAtEnd) {
    BlankRulesWindow(s);
    ShowRulesPage(s, position);
    RunLightbar(s, bar);
    if (bar.Selection == 1 && !position.RulesAtEnd) {
      position.RulesTopLine = static_cast<std::int16_t>(position.RulesTopLine + s.WINDOW_LENGTH);
    }
    if (bar.Selection == 2 && position.RulesTopLine > 0) {
      position.RulesTopLine = static_cast<std::int16_t>(position.RulesTopLine - s.WINDOW_LENGTH);
      // Without this, going back from the last page would end the loop instead of showing the
      // earlier page. On the first page the lower bar moves nothing.
      position.RulesAtEnd = false;
    }
  }
}

}  // namespace norvel
