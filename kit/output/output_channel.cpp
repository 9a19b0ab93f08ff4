#include "kit/output/output_channel.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "kit/input/fossil.h"
#include "kit/output/node_messages.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint8_t kLastColumn = 80;

// Colours and cursor moves reach the caller only once the session is open and the
// caller's terminal has an emulation.
void SendTheChange() {
  if (Door().SessionOpen && (Door().AnsiMode || Door().AvatarMode)) SyncColor();
}

bool AnsiOnly() { return Door().AnsiMode && !Door().AvatarMode; }

void SendAvatarMove(std::uint8_t x, std::uint8_t y, std::uint8_t cx, std::uint8_t cy) {
  Door().AvatarInsert = false;
  if (x == cx && y == cy + 1) {
    SendText("\x16\x04");
  } else if (x == cx && y + 1 == cy) {
    SendText("\x16\x03");
  } else if (y == cy && x == cx + 1) {
    SendText("\x16\x06");
  } else if (y == cy && x + 1 == cx) {
    SendText("\x16\x05");
  } else {
    const char code[] = {'\x16', '\x08', static_cast<char>(y), static_cast<char>(x)};
    SendText(std::string_view(code, sizeof code));
  }
}

std::string Num(int n) { return LongToStr(n).str(); }

// The shortest ANSI sequence that moves the cursor from (cx, cy) to (x, y); of equally
// short ones, the first in this order wins.
std::string AnsiMove(std::uint8_t x, std::uint8_t y, std::uint8_t cx, std::uint8_t cy) {
  const std::string esc = "\x1b[";
  std::string best = esc + Num(y) + ";" + Num(x) + "H";
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (x == 1) consider(esc + Num(y) + "H");
  if (y == 1) consider(esc + ";" + Num(x) + "H");
  if (x == 1 && y == 1) consider(esc + "H");
  if (x == cx) consider(y < cy ? esc + Num(cy - y) + "A" : esc + Num(y - cy) + "B");
  if (y == cy) consider(x < cx ? esc + Num(cx - x) + "D" : esc + Num(x - cx) + "C");
  return best;
}

// A plain terminal moves only with the characters both sides are written: line ends
// down, then spaces right or backspaces left. A row above the cursor cannot be reached.
// Each loop also stops when a character failed to move the cursor its way (a window
// smaller than the target scrolls or wraps instead), so it always ends.
void PlainMove(std::uint8_t x, std::uint8_t y) {
  for (std::uint8_t row = DoorWhereY(); row < y; row = DoorWhereY()) {
    DoorWrite("\r\n");
    if (DoorWhereY() <= row) break;
  }
  for (std::uint8_t col = DoorWhereX(); col < x; col = DoorWhereX()) {
    DoorWrite(" ");
    if (DoorWhereX() <= col) break;
  }
  for (std::uint8_t col = DoorWhereX(); col > x; col = DoorWhereX()) {
    DoorWrite("\x08");
    if (DoorWhereX() >= col) break;  // column 1 (a target of 0) cannot be passed
  }
}

}  // namespace

void SendChar(std::uint8_t c) { SendText(std::string_view(reinterpret_cast<const char*>(&c), 1)); }

// The whole text goes to the driver in one call. The carrier is not asked for first: the
// driver drops what it is handed once the carrier is gone, as the check would.
void SendText(std::string_view text) {
  const DoorState& d = Door();
  if (text.empty() || d.LocalMode || d.FossilPort == 255) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  Host().Driver().TransmitRun(d.FossilPort, std::span(bytes, text.size()));
}

void DoorTextColor(std::uint8_t colour) {
  if (colour >= 16) colour = static_cast<std::uint8_t>((colour & 0x0F) | 0x80);
  TextAttr() = static_cast<std::uint8_t>((TextAttr() & 0x70) | colour);
  SendTheChange();
}

void DoorTextBackground(std::uint8_t colour) {
  TextAttr() = static_cast<std::uint8_t>((TextAttr() & 0x8F) | ((colour & 7) << 4));
  SendTheChange();
}

void DoorLowVideo() {
  TextAttr() = static_cast<std::uint8_t>(TextAttr() & 0xF7);
  SendTheChange();
}

void DoorHighVideo() {
  TextAttr() = static_cast<std::uint8_t>(TextAttr() | 0x08);
  SendTheChange();
}

void DoorGotoXY(std::uint8_t x, std::uint8_t y) {
  DoorState& d = Door();
  if (!d.SessionOpen) {
    LocalScreen().GotoXY(x, y);
    return;
  }
  bool status_line = Get(d.ExitInfo, exit_info::StatusLinePage) < 10;
  x = std::min(x, kLastColumn);
  y = std::min<std::uint8_t>(y, status_line ? 23 : 25);
  std::uint8_t cx = DoorWhereX();
  std::uint8_t cy = DoorWhereY();
  if (x == cx && y == cy) return;
  if (d.AvatarMode) {
    SendAvatarMove(x, y, cx, cy);
  } else if (d.AnsiMode) {
    SendText(AnsiMove(x, y, cx, cy));
  } else {
    PlainMove(x, y);
    return;
  }
  LocalScreen().GotoXY(x, y);
}

void DoorClrScr() {
  DoorState& d = Door();
  if (!d.SessionOpen) {
    LocalScreen().ClrScr();
    return;
  }
  DoorWrite("");
  DoorWrite(":\x08 \x08");
  TextAttr() = 3;
  d.RemoteAttr = 3;
  LocalScreen().ClrScr();
  if (AnsiOnly()) {
    SendText("\x1b[0;36m\x1b[2J\x1b[H");
  } else {
    // An AVATAR terminal, and a plain one alike, take attribute 3 and a form feed.
    d.AvatarInsert = false;
    SendText("\x16\x01\x03\x0c");
  }
  ShowNodeMessages();
}

void DoorClrEol() {
  DoorState& d = Door();
  LocalScreen().ClrEol();
  if (!d.SessionOpen) return;
  if (d.AvatarMode) {
    d.AvatarInsert = false;
    SendText("\x16\x07");
  } else if (d.AnsiMode) {
    SendText("\x1b[K");
  } else {
    // Spaces to the last column; the cursor stays there on both sides. A window narrower
    // than the screen wraps instead of reaching it, which also ends the loop.
    for (std::uint8_t col = DoorWhereX(); col < kLastColumn; col = DoorWhereX()) {
      DoorWrite(" ");
      if (DoorWhereX() <= col) break;
    }
  }
}

void DoorRepeatChar(char c, std::uint8_t count) {
  if (Door().AvatarMode && count >= 3) {
    const char code[] = {'\x19', c, static_cast<char>(count)};
    DoorWrite(std::string_view(code, sizeof code));
    return;
  }
  // One write of the whole run: each character still passes every stage (and, with hot
  // keys set, looks for a key) as it would written alone.
  std::array<char, 255> run;
  std::fill_n(run.begin(), count, c);
  DoorWrite(std::string_view(run.data(), count));
}

std::uint8_t DoorWhereX() { return static_cast<std::uint8_t>(LocalScreen().WhereX()); }

std::uint8_t DoorWhereY() { return static_cast<std::uint8_t>(LocalScreen().WhereY()); }

}  // namespace kovi
