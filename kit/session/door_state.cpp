#include "kit/session/door_state.h"

namespace kovi {

void ResetDoorState(platform::Platform& host) {
  Door() = DoorState{};
  Door().Host = &host;
}

}  // namespace kovi
