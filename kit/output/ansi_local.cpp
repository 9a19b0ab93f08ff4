// The local ANSI emulation: the last stage of the text pipeline. Text is drawn on the
// local console; escape sequences (which the caller has already been sent) are read here
// and carried out on the local console alone. The reader's state lives in the door state,
// so a sequence may be split across any number of writes.
#include "kit/output/ansi_local.h"

#include <algorithm>
#include <array>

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
std::uint8_t Param(const DoorState& d, std::size_t n) { return d.AnsiParams[n - 1]; }

// Parameter 1 as a count: 1 when the sequence has no parameter; an explicit 0 stays.
std::uint8_t Count(const DoorState& d) { return d.AnsiParamCount == 0 ? 1 : Param(d, 1); }

std::uint8_t OrOne(std::uint8_t v) { return v == 0 ? 1 : v; }

// ESC[n A / B / C / D: a move that would leave the window is not made. Up and left
// compare first, so that the unsigned count cannot wrap below the window's edge.
void MoveCursor(const DoorState& d, platform::ConsoleGrid& screen, char command) {
  const int count = Count(d);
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
void SetColours(DoorState& d, platform::ConsoleGrid& screen) {
  if (d.AnsiParamCount == 0) d.AnsiParamCount = 1;
  const std::uint8_t attr = ApplyColourParameters(screen.text_attr, d.AnsiParams.data(), d.AnsiParamCount, d.RemoteAttr);
  screen.text_attr = attr;
  d.RemoteAttr = attr;
}

void InsertOrDeleteLines(const DoorState& d, platform::ConsoleGrid& screen, char command) {
  for (int i = 0; i < Count(d); ++i) {
    if (command == 'L') {
      screen.InsLine();
    } else {
      screen.DelLine();
    }
  }
}

// The character that ends a sequence. Anything not named here ends it and does nothing
// (device status, mode set and reset, character insert and delete among them).
void CarryOut(DoorState& d, platform::ConsoleGrid& screen, char command) {
  switch (command) {
    case 'H':  // ESC[row;columnH
    case 'f':
      screen.GotoXY(OrOne(Param(d, 2)), OrOne(Param(d, 1)));
      break;
    case 'A':  // ESC[nA up, B down, C right, D left
    case 'B':
    case 'C':
    case 'D':
      MoveCursor(d, screen, command);
      break;
    case 'J':  // ESC[2J clears the window; the partial clears are not imitated
      if (Param(d, 1) == 2) screen.ClrScr();
      break;
    case 'K':  // ESC[K to the end of the line, whatever its parameter
      screen.ClrEol();
      break;
    case 'L':  // ESC[nL insert lines, ESC[nM delete lines
    case 'M':
      InsertOrDeleteLines(d, screen, command);
      break;
    case 'm':
      SetColours(d, screen);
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

// Reads the sequence on from the start of the text (its escape already read), in
// locals, and carries it out at its end; returns the text after it, or nothing when the
// sequence goes on past the text: the door state then holds where the reading is.
//
// A digit that would take a parameter past 255 ends the sequence, as does a separator
// that would open a parameter beyond the last slot. An escape inside a sequence starts
// it again. Only the parameters a sequence has read can be other than 0 (those from
// parameter AnsiParamCount on are 0), so "[" clears just those.
std::string_view ReadSequenceOn(DoorState& d, platform::ConsoleGrid& screen, std::string_view text) {
  std::uint8_t count = d.AnsiParamCount;
  // The parameter being read, held here until the next one starts or the reading stops.
  std::uint8_t value = count == 0 ? 0 : d.AnsiParams[count - 1];
  const auto keep = [&] {
    if (count != 0) d.AnsiParams[count - 1] = value;
    d.AnsiParamCount = count;
  };
  bool active = true;
  std::size_t at = 0;
  while (active && at < text.size()) {
    const char ch = text[at++];
    if (ch >= '0' && ch <= '9') {
      const auto digit = static_cast<std::uint8_t>(ch - '0');
      if (count == 0) count = 1;
      if (TakesDigit(value, digit)) {
        value = static_cast<std::uint8_t>(value * 10 + digit);
      } else {
        active = false;
      }
    } else if (ch == ';') {
      if (count == 0) count = 1;
      if (count < kAnsiParamSlots) {
        d.AnsiParams[count - 1] = value;
        ++count;
        value = 0;
      } else {
        active = false;
      }
    } else if (ch == '[') {
      std::fill_n(d.AnsiParams.begin(), count, std::uint8_t{0});
      count = 0;
      value = 0;
    } else if (ch != kEscape) {
      keep();
      d.EscActive = false;
      CarryOut(d, screen, ch);
      return text.substr(at);
    }
  }
  keep();
  d.EscActive = active;
  return text.substr(at);
}

// The parameters a whole sequence may have for ReadWholeSequence; one with more is read
// by ReadSequenceOn.
constexpr std::size_t kWholeParams = 16;

// Most sequences arrive whole within one write, as "ESC [", digits and semicolons, and the
// character that ends them. Such a sequence is read here straight from the text and
// carried out, leaving the door state as ReadSequenceOn would; returns the bytes it took,
// or 0 for every other case (a sequence that goes past the text, a parameter past 255, an
// escape or "[" inside it, more parameters than kWholeParams), which ReadSequenceOn reads.
std::size_t ReadWholeSequence(DoorState& d, platform::ConsoleGrid& screen, std::string_view text) {
  if (text.size() < 3 || text[1] != '[') return 0;
  std::array<std::uint8_t, kWholeParams> params;
  std::size_t count = 0;  // the parameters ended by a semicolon
  unsigned value = 0;
  bool any = false;  // a digit or semicolon was read: the sequence has count + 1 parameters
  std::size_t at = 2;
  for (;; ++at) {
    if (at == text.size()) return 0;
    const auto ch = static_cast<unsigned char>(text[at]);
    const unsigned digit = ch - '0';
    if (digit <= 9) {
      value = value * 10 + digit;
      if (value > 255) return 0;
      any = true;
    } else if (ch == ';') {
      if (count + 1 == kWholeParams) return 0;
      params[count++] = static_cast<std::uint8_t>(value);
      value = 0;
      any = true;
    } else if (ch == '[' || ch == kEscape) {
      return 0;
    } else {
      break;
    }
  }
  if (any) params[count++] = static_cast<std::uint8_t>(value);
  // "[" clears the parameters the last sequence read; this one's take their places.
  std::fill_n(d.AnsiParams.begin(), d.AnsiParamCount, std::uint8_t{0});
  std::copy_n(params.begin(), count, d.AnsiParams.begin());
  d.AnsiParamCount = static_cast<std::uint8_t>(count);
  d.EscActive = false;
  CarryOut(d, screen, text[at]);
  return at + 1;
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

void Draw(const DoorState& d, platform::ConsoleGrid& screen, char ch) {
  if (d.AvatarInsert && PushesRow(ch)) InsertCell();
  LocalConsoleWrite(screen, std::string_view(&ch, 1));
}

}  // namespace

void AnsiLocal(char ch) {
  DoorState& d = Door();
  if (ch == kEscape) {
    d.EscActive = true;  // an escape inside a sequence starts it again
  } else if (d.EscActive) {
    ReadSequenceOn(d, LocalScreen(), std::string_view(&ch, 1));
  } else {
    Draw(d, LocalScreen(), ch);
  }
}

// Outside a sequence the text up to the next escape goes to the screen as one span;
// AVATAR insert mode pushes the row right for each character, so it draws them one by
// one.
void AnsiLocalText(std::string_view text) {
  DoorState& d = Door();
  platform::ConsoleGrid& screen = LocalScreen();
  while (!text.empty()) {
    if (d.EscActive) {
      text = ReadSequenceOn(d, screen, text);
    } else if (text.front() == kEscape) {
      if (const std::size_t taken = ReadWholeSequence(d, screen, text); taken != 0) {
        text.remove_prefix(taken);
        continue;
      }
      d.EscActive = true;
      text = ReadSequenceOn(d, screen, text.substr(1));
    } else if (d.AvatarInsert) {
      Draw(d, screen, text.front());
      text.remove_prefix(1);
    } else {
      text.remove_prefix(LocalConsoleWriteUntil(screen, text, kEscape));
    }
  }
}

}  // namespace kovi
