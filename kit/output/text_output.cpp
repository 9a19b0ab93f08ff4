#include "kit/output/text_output.h"

#include <string>

#include "kit/output/text_device.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"

namespace kovi {

namespace {

// Before the session is open, what reaches the local screen alone is a start-up report:
// nobody may be watching, or the screen may vanish with the terminal's alternate screen
// when the door stops at once, so standard error gets it too.
void ReportBeforeTheSession(std::string_view text) {
  const DoorState& d = Door();
  if (!d.DoorDeviceInstalled) d.Host->Diagnostic(text);
}

}  // namespace

void LocalConsoleWrite(std::string_view text) { LocalConsoleWrite(LocalScreen(), text); }

void LocalConsoleWrite(platform::ConsoleGrid& screen, std::string_view text) {
  screen.Write(text);
  ReportBeforeTheSession(text);
}

std::size_t LocalConsoleWriteUntil(platform::ConsoleGrid& screen, std::string_view text, char stop) {
  const std::size_t written = screen.WriteUntil(text, stop);
  ReportBeforeTheSession(text.substr(0, written));
  return written;
}

void DoorWrite(std::string_view text) {
  StopAgainIfStopped();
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
