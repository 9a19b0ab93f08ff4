// The rules window: NORVEL.TXT shown one window-full at a time, paged with the lightbar.
#pragma once

#include <cstdint>

#include "app/door_settings.h"
#include "app/lightbar.h"

namespace norvel {

// Which page is shown and whether it reached the end of the rules.
struct RulesPosition {
  std::int16_t RulesTopLine = 0;  // rules lines above the page; a multiple of WINDOW_LENGTH
  bool RulesAtEnd = false;
};

// Shows the page that starts after RulesTopLine lines and sets RulesAtEnd.
void ShowRulesPage(const DoorSettings& settings, RulesPosition& position);

}  // namespace norvel
