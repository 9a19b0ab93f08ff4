// The caller's colour: only the parts of the attribute that changed are sent.
#include <string>

#include "kit/output/output_channel.h"
#include "kit/session/door_state.h"

namespace kovi {
namespace {

constexpr std::uint8_t kBlink = 0x80;
constexpr std::uint8_t kBright = 0x08;

void SendAvatarColour(std::uint8_t from, std::uint8_t to) {
  Door().AvatarInsert = false;
  bool blink = (to & kBlink) != 0;
  // Blink can be switched on alone; switching it off takes the full attribute, which
  // carries no blink.
  if (blink && (from & 0x7F) == (to & 0x7F)) {
    SendText("\x16\x02");
    return;
  }
  const char full[] = {'\x16', '\x01', static_cast<char>(to & 0x7F)};
  SendText(std::string_view(full, sizeof full));
  if (blink) SendText("\x16\x02");
}

// The parameter list of an ANSI colour sequence from `from` to `to` (the two differ).
std::string AnsiColourList(std::uint8_t from, std::uint8_t to) {
  std::uint8_t fg = AnsiColorOrder[to & 7];
  std::uint8_t bg = AnsiColorOrder[(to & 0x70) >> 4];
  std::uint8_t diff = from ^ to;
  bool fg_changed = (diff & 0x07) != 0;
  bool bg_changed = (diff & 0x70) != 0;
  bool bright_changed = (diff & kBright) != 0;
  bool blink_changed = (diff & kBlink) != 0;
  bool bright = (to & kBright) != 0;
  bool blink = (to & kBlink) != 0;

  std::string list;
  // ANSI turns intensity and blink off only with a full reset, after which the terminal
  // shows white on black with neither.
  if ((bright_changed && !bright) || (blink_changed && !blink)) {
    list = "0;";
    fg_changed = fg != 7;
    bg_changed = bg != 0;
    bright_changed = bright;
    blink_changed = blink;
  }
  if (bright_changed && bright) list += "1;";
  if (blink_changed && blink) list += "5;";
  if (fg_changed) list += {'3', static_cast<char>('0' + fg), ';'};
  if (bg_changed) list += {'4', static_cast<char>('0' + bg), ';'};
  list.pop_back();
  return list;
}

}  // namespace

void SyncColor() {
  DoorState& d = Door();
  std::uint8_t to = TextAttr();
  if (d.RemoteAttr == to) return;
  if (d.AvatarMode) {
    SendAvatarColour(d.RemoteAttr, to);
  } else if (d.AnsiMode) {
    SendText("\x1b[" + AnsiColourList(d.RemoteAttr, to) + "m");
  } else {
    return;
  }
  d.RemoteAttr = to;
}

}  // namespace kovi
