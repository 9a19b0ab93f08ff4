#include "kit/output/text_output.h"

#include <string>

#include "kit/output/text_device.h"
#include "kit/session/door_state.h"

namespace kovi {

void LocalConsoleWrite(std::string_view text) {
  LocalScreen().Write(text);
  // Nobody may be watching the local screen: a message that reaches it alone must also
  // reach the sysop's logs.
  if (!Door().DoorDeviceInstalled && !Host().ConsoleShown()) Host().Diagnostic(text);
}

void DoorWrite(std::string_view text) {
  if (Door().DoorDeviceInstalled) {
    DeviceWrite(text);
  } else {
    LocalConsoleWrite(text);
  }
}

// One write statement, text and line end together, as centring measures it.
void DoorWriteLine(std::string_view text) {
  std::string line(text);
  line.append("\r\n");
  DoorWrite(line);
}

}  // namespace kovi
