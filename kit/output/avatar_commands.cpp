// What each AVATAR command does on the local console. The caller's terminal gets the
// command itself; here the local console is brought to the same state.
#include "kit/output/avatar_commands.h"

#include <string>

#include "kit/output/output_channel.h"
#include "kit/output/screen_cells.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/util/temporary_change.h"

namespace kovi {
namespace {

constexpr std::uint8_t kClearAttr = 3;
constexpr std::uint8_t kBlink = 0x80;

void SetBothAttrs(std::uint8_t attr) {
  TextAttr() = attr;
  Door().RemoteAttr = attr;
}

// 0C: the caller is given attribute 3 before its form feed, so both sides clear in cyan.
void ClearScreen() {
  SendText("\x16\x01\x03");
  SetBothAttrs(kClearAttr);
  LocalScreen().ClrScr();
}

// 19 ch n: n copies in one write to the local console.
void RepeatChar(const ShortString& c) { LocalConsoleWrite(std::string(c.Byte(2), c[1])); }

// 16 03 to 16 06: one step; a step off the window's edge is not made.
void StepCursor(std::uint8_t code) {
  static constexpr int kDx[] = {0, 0, -1, 1};
  static constexpr int kDy[] = {-1, 1, 0, 0};
  platform::ConsoleGrid& screen = LocalScreen();
  const int step = code - 0x03;
  screen.GotoXY(screen.WhereX() + kDx[step], screen.WhereY() + kDy[step]);
}

ScrollArea ScrollAreaOf(const ShortString& c) { return {c.Byte(2), c.Byte(3), c.Byte(4), c.Byte(5), c.Byte(6)}; }

// 16 19 n pattern count.
void RepeatPattern(const ShortString& c) {
  const std::uint8_t n = c.Byte(2);
  AvatarRepeatPattern(c.view().substr(3, n), c.Byte(3 + n));
}

void CarryOutCtrlV(const ShortString& c) {
  platform::ConsoleGrid& screen = LocalScreen();
  switch (c.Byte(1)) {
    case 0x01:  // 16 01 a: attribute, without blink
      SetBothAttrs(static_cast<std::uint8_t>(c.Byte(2) & ~kBlink));
      break;
    case 0x02:  // 16 02: blink on
      SetBothAttrs(static_cast<std::uint8_t>(TextAttr() | kBlink));
      break;
    case 0x03:  // up, down, left, right
    case 0x04:
    case 0x05:
    case 0x06:
      StepCursor(c.Byte(1));
      break;
    case 0x07:  // 16 07: clear to the end of the line
      screen.ClrEol();
      break;
    case 0x08:  // 16 08 r c: cursor to row r, column c
      screen.GotoXY(c.Byte(3), c.Byte(2));
      break;
    case 0x09:  // 16 09: insert mode on
      Door().AvatarInsert = true;
      break;
    case 0x0A:  // 16 0A n r1 c1 r2 c2: scroll the area up; 16 0B down
      AvatarScroll(ScrollWay::Up, ScrollAreaOf(c));
      break;
    case 0x0B:
      AvatarScroll(ScrollWay::Down, ScrollAreaOf(c));
      break;
    case 0x0C:  // 16 0C a r c: clear an area
      AvatarClearArea(c.Byte(2), c.Byte(3), c.Byte(4));
      break;
    case 0x0D:  // 16 0D a ch r c: fill an area
      AvatarFillArea(c.Byte(2), c[3], c.Byte(4), c.Byte(5));
      break;
    case 0x0E:  // 16 0E: delete the character under the cursor
      DeleteCell();
      break;
    case 0x19:
      RepeatPattern(c);
      break;
    default:
      break;
  }
}

}  // namespace

void CarryOutAvatarCommand(const ShortString& command) {
  switch (command.Byte(0)) {
    case 0x0C:
      ClearScreen();
      break;
    case 0x19:
      RepeatChar(command);
      break;
    default:
      CarryOutCtrlV(command);
      break;
  }
}

// A pattern may contain a repeat pattern of its own, and the copies of one can be made
// to form it again, so that each expansion would start the next without end. Only the
// outermost pattern is written out.
void AvatarRepeatPattern(std::string_view pattern, std::uint8_t count) {
  if (Door().AvatarPatternActive || pattern.empty()) return;
  const std::string copy(pattern);  // the writes below run the filter, which may refill its buffer
  // Marked as being written out for as long as the writing lasts, whichever way it ends.
  const TemporaryChange writing(Door().AvatarPatternActive, true);
  for (int i = 0; i < count; ++i) DoorWrite(copy);
}

}  // namespace kovi
