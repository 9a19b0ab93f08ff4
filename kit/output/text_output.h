// The door's text output, the standard output of the kit. Before the session's text
// device is installed it reaches the local console alone; afterwards every write goes
// through the door text device to the local console and the caller.
#pragma once

#include <string_view>

namespace kovi {

// One write statement: the text, processed at once.
void DoorWrite(std::string_view text);
// A write of the text followed by a line end (carriage return, line feed).
void DoorWriteLine(std::string_view text = {});
// The local console alone (the console stream kept aside at session opening).
void LocalConsoleWrite(std::string_view text);

}  // namespace kovi
