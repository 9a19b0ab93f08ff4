// The door's setters for the kit's hook slots in DoorState (kovi/hooks.h).
#include <kovi/hooks.h>

#include <utility>

#include "kit/session/door_state.h"
#include "kit/session/halt.h"

namespace kovi {

// Hands back the action it replaces, so that a door can restore it later.
SysopKeyAction SetSysopKey(std::uint8_t scan, SysopKeyAction action) {
  // A scan code past the slots counts as a programming error here, while SysopKey answers the same
  // code with an empty action.
  if (scan >= kSysopKeySlots) RunTimeFailure(failure::kProgramming);
  return std::exchange(Door().SysopKeyHooks[scan], std::move(action));
}

SysopKeyAction SysopKey(std::uint8_t scan) {
  if (scan >= kSysopKeySlots) return {};
  return std::as_const(Door().SysopKeyHooks)[scan];
}

TimeWarningAction SetTimeWarning(TimeWarningAction action) {
  return std::exchange(Door().TimeWarningHook, std::move(action));
}

IdleWarningAction SetIdleWarning(IdleWarningAction action) {
  return std::exchange(Door().IdleWarningHook, std::move(action));
}

}  // namespace kovi
