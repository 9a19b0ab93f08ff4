// norvel.cfg: where the lightbar and the rules window sit, their colours, the six bar
// texts and what the caller's answers do.
#pragma once

#include <cstdint>

#include <kovi/program.h>
#include <kovi/text.h>

namespace norvel {

using kovi::BasicShortString;
using kovi::ShortString;

struct DoorSettings {
  std::int16_t MENU_X_POS = 0;
  std::int16_t MENU_Y_POS = 0;
  std::int16_t WINDOW_X_POS = 0;
  std::int16_t WINDOW_Y_POS = 0;
  std::int16_t WINDOW_LENGTH = 0;
  std::int16_t WINDOW_WIDTH = 0;
  std::int16_t TEXT_COLOR = 0;
  std::int16_t MENU_COLOR = 0;
  std::int16_t LIGHTBAR_FOREGROUND_COLOR = 0;
  std::int16_t LIGHTBAR_BACKGROUND_COLOR = 0;
  BasicShortString<16> BAR_1, BAR_2, BAR_3, BAR_4, BAR_5, BAR_6;
  ShortString ASK_HIDDEN;
  std::int16_t HIDDEN_LEVEL = 0;
  std::int16_t NORMAL_LEVEL = 0;
  BasicShortString<2> START_FLAG;
  BasicShortString<2> NORMAL_FLAG;
};

// Reads ProgramDir + "norvel.cfg"; a missing file leaves every setting at its start value.
void ReadDoorSettings(DoorSettings& settings);
// The set-up check's item: every line of norvel.cfg read by the same reader, each error
// with its line number; a missing file is a warning, as the door runs on its defaults.
void CheckDoorSettings(kovi::SetUpReport& report);

}  // namespace norvel
