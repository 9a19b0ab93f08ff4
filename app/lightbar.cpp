#include "app/lightbar.h"

#include <kovi/input.h>
#include <kovi/output.h>

namespace norvel {
namespace {

constexpr std::uint8_t kEnter = 13;

std::uint8_t Low(std::int16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

// With two lines there is no up or down: each of these keys simply takes the highlight
// to the other line. The cursor keys arrive as their scan codes 72 and 80, like the
// capital letters H and P.
bool SwitchesLine(std::uint8_t key) { return key == '2' || key == '8' || key == 72 || key == 80; }

void DrawLine(const DoorSettings& s, int row_offset, std::string_view text, bool highlighted) {
  if (highlighted) {
    kovi::DoorTextColor(Low(s.LIGHTBAR_FOREGROUND_COLOR));
    kovi::DoorTextBackground(Low(s.LIGHTBAR_BACKGROUND_COLOR));
  }
  kovi::DoorGotoXY(Low(s.MENU_X_POS), Low(static_cast<std::int16_t>(s.MENU_Y_POS + row_offset)));
  if (!highlighted) {
    kovi::DoorTextColor(Low(s.MENU_COLOR));
    kovi::DoorTextBackground(0);
  }
  kovi::DoorWrite(text);
}

// The line that loses the highlight is redrawn first, then the one that gains it; the
// colours end as the normal ones.
void SwitchLine(const DoorSettings& s, Lightbar& bar) {
  bool upper_was_chosen = bar.Selection == 1;
  if (upper_was_chosen) {
    DrawLine(s, 0, bar.BarText1, false);
    DrawLine(s, 1, bar.BarText2, true);
  } else {
    DrawLine(s, 1, bar.BarText2, false);
    DrawLine(s, 0, bar.BarText1, true);
  }
  kovi::DoorTextColor(Low(s.MENU_COLOR));
  kovi::DoorTextBackground(0);
  bar.Selection = upper_was_chosen ? 2 : 1;
}

}  // namespace

void RunLightbar(const DoorSettings& settings, Lightbar& bar) {
  for (;;) {
    std::uint8_t key = kovi::GetKey();
    if (key == 0) key = kovi::GetKey();
    if (key == kEnter) return;
    if (SwitchesLine(key)) SwitchLine(settings, bar);
  }
}

}  // namespace norvel
