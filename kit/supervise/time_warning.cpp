/*
 * Tells the caller how many minutes are left from 3 down to 1, then writes the closing text at 0
 * and drains the output.
 */
#include "kit/supervise/time_warning.h"

#include "kit/files/lang_text.h"
#include "kit/input/fossil.h"
#include "kit/output/text_output.h"
#include "kit/util/text.h"

namespace kovi {

void TimeWarning(std::uint16_t minutes_left) {
  if (minutes_left >= 1 && minutes_left <= 3) {
    DoorWriteLine(GetLangText(65) + " " + LongToStr(minutes_left) + " " + GetLangText(40) + "!\a");
  } else if (minutes_left == 0) {
    DoorWriteLine(GetLangText(64));
    DrainOutput();
  }
}

}  // namespace kovi
