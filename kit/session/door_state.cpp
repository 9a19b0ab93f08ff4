#include "kit/session/door_state.h"

namespace kovi {

DoorState& Door() {
  static DoorState state;
  return state;
}

void ResetDoorState(platform::Platform& host) {
  Door() = DoorState{};
  Door().Host = &host;
}

}  // namespace kovi
