// The local ANSI emulation: the last stage of the text pipeline. Text is drawn on the
// local console; escape sequences (which the caller has already been sent) are read here
// and carried out on the local console alone. The reader's state lives in the door state,
// so a sequence may be split across any number of writes.
#include "kit/output/ansi_local.h"

#include <algorithm>

#include "kit/output/ansi_colours.h"
#include "kit/output/screen_cells.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"

namespace kovi {
namespace {

constexpr char kEscape = '\x1b';

// The largest parameter is 255: a digit that would pass it cannot be taken.
bool TakesDigit(std::uint8_t value, std::uint8_t digit) { return value < 25 || (value == 25 && digit < 6); }

// Parameter n, counted from 1.
std::uint8_t Param(std::size_t n) { return Door().AnsiParams[n - 1]; }

// Parameter 1 as a count: 1 when the sequence has no parameter; an explicit 0 stays.
std::uint8_t Count() { return Door().AnsiParamCount == 0 ? 1 : Param(1); }

std::uint8_t OrOne(std::uint8_t v) { return v == 0 ? 1 : v; }

// Returns false when the digit ends the sequence.
bool ReadDigit(char ch) {
  DoorState& d = Door();
  const auto digit = static_cast<std::uint8_t>(ch - '0');
  if (d.AnsiParamCount == 0) d.AnsiParamCount = 1;
  std::uint8_t& value = d.AnsiParams[d.AnsiParamCount - 1];
  if (!TakesDigit(value, digit)) return false;
  value = static_cast<std::uint8_t>(value * 10 + digit);
  return true;
}

// Returns false when the separator would open a parameter beyond the last slot: such a
// sequence ends there, as one with a parameter too large does.
bool ReadSeparator() {
  DoorState& d = Door();
  if (d.AnsiParamCount == 0) d.AnsiParamCount = 1;
  if (d.AnsiParamCount >= kAnsiParamSlots) return false;
  ++d.AnsiParamCount;
  return true;
}

// ESC[n A / B / C / D: a move that would leave the window is not made. Up and left
// compare first, so that the unsigned count cannot wrap below the window's edge.
void MoveCursor(char command) {
  platform::ConsoleGrid& screen = LocalScreen();
  const int count = Count();
  const int x = screen.WhereX(), y = screen.WhereY();
  switch (command) {
    case 'A':
      if (count < y) screen.GotoXY(x, y - count);
      break;
    case 'B':
      screen.GotoXY(x, y + count);
      break;
    case 'C':
      screen.GotoXY(x + count, y);
      break;
    default:
      if (count < x) screen.GotoXY(x - count, y);
      break;
  }
}

// ESC[...m: every parameter in order, then the caller is taken to have the result.
void SetColours() {
  DoorState& d = Door();
  if (d.AnsiParamCount == 0) d.AnsiParamCount = 1;
  for (std::size_t n = 1; n <= d.AnsiParamCount; ++n) TextAttr() = ApplyColourParameter(TextAttr(), Param(n), d.RemoteAttr);
  d.RemoteAttr = TextAttr();
}

void InsertOrDeleteLines(char command) {
  platform::ConsoleGrid& screen = LocalScreen();
  for (int i = 0; i < Count(); ++i) {
    if (command == 'L') {
      screen.InsLine();
    } else {
      screen.DelLine();
    }
  }
}

// The character that ends a sequence. Anything not named here ends it and does nothing
// (device status, mode set and reset, character insert and delete among them).
void CarryOut(char command) {
  platform::ConsoleGrid& screen = LocalScreen();
  DoorState& d = Door();
  switch (command) {
    case 'H':  // ESC[row;columnH
    case 'f':
      screen.GotoXY(OrOne(Param(2)), OrOne(Param(1)));
      break;
    case 'A':  // ESC[nA up, B down, C right, D left
    case 'B':
    case 'C':
    case 'D':
      MoveCursor(command);
      break;
    case 'J':  // ESC[2J clears the window; the partial clears are not imitated
      if (Param(1) == 2) screen.ClrScr();
      break;
    case 'K':  // ESC[K to the end of the line, whatever its parameter
      screen.ClrEol();
      break;
    case 'L':  // ESC[nL insert lines, ESC[nM delete lines
    case 'M':
      InsertOrDeleteLines(command);
      break;
    case 'm':
      SetColours();
      break;
    case 's':  // save and restore the cursor position
      d.SavedCursorX = static_cast<std::uint8_t>(screen.WhereX());
      d.SavedCursorY = static_cast<std::uint8_t>(screen.WhereY());
      break;
    case 'u':
      screen.GotoXY(d.SavedCursorX, d.SavedCursorY);
      break;
    default:
      break;
  }
}

void ReadSequence(char ch) {
  DoorState& d = Door();
  if (ch == '[') {
    d.AnsiParamCount = 0;
    d.AnsiParams.fill(0);
    return;
  }
  if (ch >= '0' && ch <= '9') {
    d.EscActive = ReadDigit(ch);
    return;
  }
  if (ch == ';') {
    d.EscActive = ReadSeparator();
    return;
  }
  d.EscActive = false;
  CarryOut(ch);
}

// AVATAR insert mode pushes the rest of the row right before a character is drawn; the
// characters that only move the cursor or sound the bell push nothing.
bool PushesRow(char ch) {
  switch (ch) {
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
      return false;
    default:
      return true;
  }
}

void Draw(char ch) {
  if (Door().AvatarInsert && PushesRow(ch)) InsertCell();
  LocalConsoleWrite(std::string_view(&ch, 1));
}

}  // namespace

void AnsiLocal(char ch) {
  if (ch == kEscape) {
    Door().EscActive = true;  // an escape inside a sequence starts it again
  } else if (Door().EscActive) {
    ReadSequence(ch);
  } else {
    Draw(ch);
  }
}

void AnsiLocalText(std::string_view text) {
  while (!text.empty()) {
    const DoorState& d = Door();
    const std::size_t plain = d.EscActive || d.AvatarInsert ? 0 : std::min(text.find(kEscape), text.size());
    if (plain == 0) {
      AnsiLocal(text.front());
      text.remove_prefix(1);
      continue;
    }
    LocalConsoleWrite(text.substr(0, plain));
    text.remove_prefix(plain);
  }
}

}  // namespace kovi
