#include "kit/output/text_device.h"

#include "kit/input/keys.h"
#include "kit/output/output_channel.h"
#include "kit/session/door_state.h"

namespace kovi {

void InstallDoorDevice() { Door().DoorDeviceInstalled = true; }

void RemoveDoorDevice() { Door().DoorDeviceInstalled = false; }

// For now each character goes to the caller and to the local screen unchanged; the
// AVATAR filter, the display-code interpreter and the local ANSI emulation, and the
// 128-character pieces, are still to be written.
void DeviceWrite(std::string_view text) {
  for (char ch : text) {
    SendChar(static_cast<std::uint8_t>(ch));
    LocalScreen().WriteChar(static_cast<std::uint8_t>(ch));
  }
  PollInput();
}

}  // namespace kovi
