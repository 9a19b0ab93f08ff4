#include "kit/supervise/sysop_keys.h"

#include "kit/input/fossil.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/supervise/status_line.h"
#include "kit/supervise/supervision.h"

namespace kovi {

void InstallSysopKeyHandlers() {
  auto& slots = Door().SysopKeyHooks;
  slots[scan::kAltQ] = SysopQuit;
  slots[scan::kAltH] = SysopHangUp;
  slots[scan::kAltN] = SysopNextOn;
  slots[scan::kCursorUp] = SysopTimeUp;
  slots[scan::kCursorDown] = SysopTimeDown;
  // Paging, security, line noise, the DOS shell, lock-out and the function-key commands
  // are still to be written; their keys reach the door as ordinary extended keys.
}

void SysopQuit() { Halt(0); }

void SysopHangUp() {
  if (Door().LocalMode) Halt(0);
  SetDtr(false);
}

void SysopNextOn() {
  auto& info = Door().ExitInfo;
  Set(info, exit_info::SysopNext, !Get(info, exit_info::SysopNext));
  if (!Door().StatusKeysLocked) ShowStatusPage(11);
}

void SysopTimeUp() {
  AdjustTime(1);
  if (!Door().StatusKeysLocked) ShowStatusPage(1);
}

void SysopTimeDown() {
  Door().SessionTicks = kTicksPerMinute;
  if (!Door().StatusKeysLocked) ShowStatusPage(1);
  SupervisionCheck();
}

}  // namespace kovi
