#include "kit/supervise/supervision.h"

#include <algorithm>

#include "kit/files/bbs_log.h"
#include "kit/input/fossil.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/supervise/status_line.h"
#include "kit/util/temporary_change.h"

namespace kovi {
namespace {

// A signal from the BBS ends the session the way its cause would: SIGTERM is a stop,
// SIGHUP a dropped caller.
void ActOnSignal() {
  switch (Host().TakeSignal()) {
    case platform::Signal::None:
      return;
    case platform::Signal::Terminate:
      Halt(0);
    case platform::Signal::HangUp:
      if (!Door().LocalMode) CarrierLost();
      Halt(0);
  }
}

// The warning's text may wait for a key (Ctrl-A asks for Enter). The minutes that pass
// meanwhile are charged and the session still ends when none is left; the warning is
// not shown again inside itself, which would nest one wait in another each minute for
// as long as the caller kept quiet, and never reach the end of the time.
void ShowTimeWarning(std::uint16_t minutes_left) {
  DoorState& d = Door();
  if (d.TimeWarningHook == nullptr || d.TimeWarningShowing) return;
  const TemporaryChange showing(d.TimeWarningShowing, true);
  const TimeWarningHandler hook = d.TimeWarningHook;  // it may set a new one while it runs
  hook(minutes_left);
}

void ChargeMinutes() {
  DoorState& d = Door();
  while (d.SessionTicks >= kTicksPerMinute) {
    d.SessionTicks = static_cast<std::uint16_t>(d.SessionTicks - kTicksPerMinute);
    // A minute charged with no time left stops the program as a wrapped count would, but
    // the BBS is handed 0 minutes, not 65535.
    std::uint16_t before = Get(d.ExitInfo, exit_info::TimeLimit);
    auto left = static_cast<std::uint16_t>(before == 0 ? 0 : before - 1);
    Set(d.ExitInfo, exit_info::TimeLimit, left);
    Set(d.ExitInfo, exit_info::UserElapsed,
        static_cast<std::int16_t>(Get(d.ExitInfo, exit_info::UserElapsed) + 1));
    ShowTimeWarning(left);
    ShowStatusPage(static_cast<std::uint8_t>(Get(d.ExitInfo, exit_info::StatusLinePage) + 10));
    if (left == 0 || left > 60000) Halt(0);
  }
}

}  // namespace

void NoteCarrierLost() {
  DoorState& d = Door();
  if (d.CarrierLossLogged) return;
  d.CarrierLossLogged = true;
  BbsLog("Carrier lost.");
}

void CarrierLost() {
  NoteCarrierLost();
  Halt(0);
}

void TickAccounting() {
  DoorState& d = Door();
  auto now = static_cast<std::int32_t>(Host().TickCount());
  if (now > d.LastTick && d.LastTick > 0) {
    auto delta = static_cast<std::uint16_t>(now - d.LastTick);
    d.IdleTicks = static_cast<std::uint16_t>(d.IdleTicks + delta);
    if (!d.TimeFrozen) d.SessionTicks = static_cast<std::uint16_t>(d.SessionTicks + delta);
  }
  d.LastTick = now;
}

void SupervisionCheck() {
  if (Door().SessionEnding) return;  // the program ends already; the end runs to its close
  TickAccounting();
  ActOnSignal();
  if (!Door().LocalMode && !CarrierPresent()) CarrierLost();
  ChargeMinutes();
  RefreshStatusLine();
}

void AdjustTime(std::int16_t minutes) {
  DoorState& d = Door();
  while (minutes != 0) {
    int step = minutes < 0 ? 1 : -1;  // minutes elapsed go the other way to the time left
    Set(d.ExitInfo, exit_info::UserElapsed,
        static_cast<std::int16_t>(Get(d.ExitInfo, exit_info::UserElapsed) + step));
    Set(d.ExitInfo, exit_info::TimeLimit,
        static_cast<std::uint16_t>(Get(d.ExitInfo, exit_info::TimeLimit) - step));
    minutes = static_cast<std::int16_t>(minutes + step);
    SupervisionCheck();
  }
}

std::optional<std::uint32_t> NextSupervisionTick() {
  const DoorState& d = Door();
  if (!d.SessionOpen) return std::nullopt;
  // Without a count seen before (the start, or a check right at midnight's tick 0) the
  // next check counts nothing: it must come at the next tick, or the minutes from then to
  // the next key would go uncounted.
  if (d.LastTick <= 0) return Host().TickCount() + 1;
  auto last = static_cast<std::uint32_t>(d.LastTick);
  std::optional<std::uint32_t> next;
  auto consider = [&next](std::uint32_t tick) { next = next ? std::min(*next, tick) : tick; };
  if (!d.TimeFrozen && d.SessionTicks < kTicksPerMinute) consider(last + (kTicksPerMinute - d.SessionTicks));
  auto idle = static_cast<std::uint16_t>(d.IdleTicks - d.IdleMark);
  if (d.IdleWarningHook != nullptr && idle <= kTicksPerMinute) consider(last + (kTicksPerMinute + 1u - idle));
  if (auto refresh = NextStatusRefreshTick()) consider(*refresh);
  return next;
}

}  // namespace kovi
