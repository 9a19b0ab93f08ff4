// The lock-out key (Alt-L): the caller loses the security level and the time left, sees
// the lock-out screen, and the line is dropped.
#include "kit/files/bbs_log.h"
#include "kit/files/display_file.h"
#include "kit/files/lang_text.h"
#include "kit/input/fossil.h"
#include "kit/input/hot_keys.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/supervise/supervision.h"
#include "kit/supervise/sysop_keys.h"

namespace kovi {
namespace {

constexpr std::uint16_t kLockOutText = 37;
// Display codes that reset the caller's terminal state before the screen is cleared.
constexpr std::string_view kResetCodes{"`a255:`a7:"};

// Moves the minutes left to the elapsed minutes one at a time, each with a supervision
// check. A check may charge a minute on its own meanwhile, so the steps stop when
// nothing is left rather than after a count taken at the start, which would take the
// time limit below 0.
void RemoveTimeLeft() {
  while (Get(Door().ExitInfo, exit_info::TimeLimit) != 0) AdjustTime(-1);
}

}  // namespace

void SysopLockOut() {
  DoorState& d = Door();
  Set(d.ExitInfo, exit_info::UserSecurity, 0);  // directly: LIMITS.RA is not consulted
  if (!d.LocalMode) PurgeOutput();  // nothing still queued reaches the caller
  SetHotKeys({});
  DoorWrite(kResetCodes);
  DoorClrScr();
  if (DisplayFile("LockOut", {}, false) != 0) DoorWriteLine(GetLangText(kLockOutText));
  BbsLog("User disconnected after lockout message.");
  DrainOutput();
  RemoveTimeLeft();
  SetDtr(false);
  Halt(0);
}

}  // namespace kovi
