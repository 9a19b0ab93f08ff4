// The door's text output, the standard output of the kit. Before the session's text
// device is installed it reaches the local console alone; afterwards every write goes
// through the door text device to the local console and the caller. DoorWrite and
// DoorWriteLine, one write statement each with the text processed at once, are the
// door's, declared in kovi/output.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "kovi/output.h"  // DoorWrite, DoorWriteLine
#include "platform/console_grid.h"

namespace kovi {

// The local console alone (the console stream kept aside at session opening).
void LocalConsoleWrite(std::string_view text);
// The same on the local console already at hand (LocalScreen()), for the local emulation,
// which draws a write's text a span at a time.
void LocalConsoleWrite(platform::ConsoleGrid& screen, std::string_view text);
// The text up to its first byte `stop` alone; returns how many bytes that was.
std::size_t LocalConsoleWriteUntil(platform::ConsoleGrid& screen, std::string_view text, char stop);

}  // namespace kovi
