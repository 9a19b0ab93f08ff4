// Fields of the door's state that belong to session supervision: the session clock, the
// sysop's key handlers and the status line.
#pragma once

#include <cstdint>

#include "kit/supervise/sysop_key_slots.h"
#include "kovi/hooks.h"  // TimeWarningAction

namespace kovi {

// The slots hold any callable: the door sets them with SetSysopKey and SetTimeWarning,
// or assigns a slot itself.
using TimeWarningHandler = TimeWarningAction;

struct SuperviseFields {
  std::int32_t LastTick = 0;
  std::uint16_t SessionTicks = 0;
  bool TimeFrozen = false;
  bool CarrierLossLogged = false;  // "Carrier lost." is in the BBS log already
  TimeWarningHandler TimeWarningHook = nullptr;
  bool TimeWarningShowing = false;  // the hook runs (its text may wait for a key)
  SysopKeySlots SysopKeyHooks;
  bool SysopKeysEnabled = false;
  bool StatusKeysLocked = false;
  std::uint16_t ShownTimeLimit = 0;
  bool ShownWantsChat = false;
  std::uint32_t ClockRefreshTick = 0;
  // The line-noise key's pseudo-random generator, seeded from the tick count at its
  // first use.
  std::uint32_t LineNoiseSeed = 0;
  bool LineNoiseSeeded = false;
};

}  // namespace kovi
