// The door's two interactive pieces: the two-line lightbar and the rules window that
// pages through NORVEL.TXT.
#pragma once

#include <cstdint>

#include "app/door_settings.h"

namespace norvel {

// What the lightbar shows and which line is chosen.
struct Lightbar {
  BasicShortString<16> BarText1;
  BasicShortString<16> BarText2;
  std::uint16_t Selection = 1;
};

// Returns when the caller presses Enter; Selection then holds the choice.
void RunLightbar(const DoorSettings& settings, Lightbar& bar);
// Returns when the caller has confirmed on a page that reaches the end of the rules.
void RunRulesWindow(const DoorSettings& settings, Lightbar& bar);

}  // namespace norvel
