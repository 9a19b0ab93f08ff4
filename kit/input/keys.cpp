#include "kit/input/keys.h"

#include <utility>

#include "kit/input/idle_warning.h"
#include "kit/input/remote_keys.h"
#include "kit/output/video.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/supervise/status_line.h"
#include "kit/supervise/supervision.h"
#include "kit/util/temporary_change.h"

namespace kovi {
namespace {

bool IsStatusPageKey(std::uint8_t scan) { return scan >= 59 && scan <= 68; }

// Runs a sysop key's handler with the sysop keys and the hot keys out of the way, so
// that handlers never nest and a display the handler shows is its own.
void RunSysopHandler(const SysopKeyHandler& handler) {
  DoorState& d = Door();
  const TemporaryChange no_sysop_keys(d.SysopKeysEnabled, false);
  const TemporaryChange no_hot_keys(d.HotKeys, ShortString());
  handler();
}

void TakeLocalExtendedKey(std::uint8_t scan) {
  DoorState& d = Door();
  bool page_key_only = (scan >= 59 && scan <= 65) || scan == 68;
  if (!page_key_only) {
    // A copy: the handler may set its own slot anew while it runs.
    const SysopKeyHandler handler = scan < kSysopKeySlots ? std::as_const(d.SysopKeyHooks)[scan] : nullptr;
    if (handler != nullptr && d.SysopKeysEnabled) {
      RunSysopHandler(handler);
    } else if (scan != 66 && scan != 67) {
      d.LocalKeys.Append('\0');
      d.LocalKeys.Append(static_cast<char>(scan));
      return;
    }
  }
  if (IsStatusPageKey(scan) && !d.StatusKeysLocked) ShowStatusPage(static_cast<std::uint8_t>(scan - 48));
}

void TakeLocalKey() {
  if (!Host().KeyPressed() || Door().LocalKeys.size() >= kKeyBufferFull) return;
  std::uint8_t key = Host().ReadKey();
  if (key != 0) {
    Door().LocalKeys.Append(static_cast<char>(key));
    return;
  }
  TakeLocalExtendedKey(Host().ReadKey());
}

void CheckInactivity() {
  DoorState& d = Door();
  if (static_cast<std::uint16_t>(d.IdleTicks - d.IdleMark) <= kTicksPerMinute) return;
  d.IdleMark = d.IdleTicks;
  // The disconnection's text waits no longer than the warning before it gave the caller.
  if (d.DisconnectTextShowing) DisconnectForInactivity();
  // A copy: the hook may set a new one while it runs.
  const IdleWarningHandler hook = d.IdleWarningHook;
  if (hook != nullptr && hook(d.IdleTicks / kTicksPerMinute)) {
    DisconnectForInactivity();
  }
}

}  // namespace

bool PollInput() {
  StopAgainIfStopped();
  DoorState& d = Door();
  if (!d.SessionOpen) return Host().KeyPressed();
  if (d.SessionEnding) return false;  // the session is being handed back: no keys, no checks
  // The carrier check's status request tells whether the caller's data waits too, unless
  // anything else reached the line meanwhile (a sysop key, a nested poll).
  const std::uint32_t calls_before = d.LineCalls;
  SupervisionCheck();
  TakeLocalKey();
  if (d.LineCalls == calls_before + 1 && d.LastStatusCall == d.LineCalls) {
    TakeRemoteKeyAsPolled(d.LastLineStatus);
  } else {
    TakeRemoteKey();
  }
  bool waiting = !d.LocalKeys.empty() || !d.RemoteKeys.empty();
  if (waiting && !d.DisconnectTextShowing) {
    d.IdleTicks = 0;
    d.IdleMark = 0;
  }
  CheckInactivity();
  return waiting;
}

bool PollDue() {
  const DoorState& d = Door();
  return !d.LocalKeys.empty() || !d.RemoteKeys.empty() || Host().MayHaveNews();
}

bool PollInputWhenDue() {
  StopAgainIfStopped();
  const DoorState& d = Door();
  if (d.SessionOpen && !d.SessionEnding && !PollDue()) return false;
  return PollInput();
}

std::uint8_t GetKey() {
  StopAgainIfStopped();
  DoorState& d = Door();
  if (!d.SessionOpen) return Host().ReadKey();
  while (!PollInput()) GiveTimeSlice();
  ShortString* source = &d.LocalKeys;
  if ((d.RemotePairPending && !d.RemoteKeys.empty()) || d.LocalKeys.empty()) {
    source = &d.RemoteKeys;
    d.LastKeyLocal = false;
  } else {
    d.LastKeyLocal = true;
  }
  std::uint8_t key = source->Byte(0);
  *source = ShortString(source->view().substr(1));
  if (source == &d.RemoteKeys) d.RemotePairPending = key == 0 && !d.RemoteKeys.empty();
  return key;
}

std::uint8_t GetKeyFrom(std::string_view set) {
  for (;;) {
    std::uint8_t key = GetKey();
    if (key == 0) GetKey();
    if (set.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

void KitDelay(std::uint16_t milliseconds) {
  StopAgainIfStopped();
  std::uint32_t ticks = static_cast<std::uint16_t>(milliseconds + 27) / 55;
  if (!Door().SessionOpen) {
    Host().Sleep(ticks * 55);
    return;
  }
  // The tick count restarts at midnight; a wait that straddles it ends there rather than
  // lasting a day.
  std::uint32_t start = Host().TickCount();
  std::uint32_t target = start + ticks;
  for (std::uint32_t now = start; now >= start && now < target; now = Host().TickCount()) {
    PollInput();
    GiveTimeSliceUntil(target);
  }
}

}  // namespace kovi
