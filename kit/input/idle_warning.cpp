/*
 * Turns a count of quiet minutes into a warning at 3, the disconnection text and true at 4, and
 * nothing at other counts; hanging up is a separate call.
 */
#include "kit/input/idle_warning.h"

#include "kit/files/bbs_log.h"
#include "kit/files/lang_text.h"
#include "kit/input/fossil.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"

namespace kovi {

bool IdleWarning(std::uint16_t minutes) {
  if (minutes == 3) {
    DoorWriteLine(GetLangText(67) + "\a");
    return false;
  }
  if (minutes == 4) {
    DoorState& d = Door();
    d.DisconnectTextShowing = true;
    DoorWriteLine(GetLangText(66) + "\a");
    d.DisconnectTextShowing = false;
    return true;
  }
  return false;
}

void DisconnectForInactivity() {
  // Must come before DTR drops, or text still on its way could be lost.
  DrainOutput();
  BbsLog("Keyboard inactivity timeout. User disconnected.");
  SetDtr(false);
  Halt(0);
}

}  // namespace kovi
