// The door's text output, the standard output of the kit. Before the session's text
// device is installed it reaches the local console alone; afterwards every write goes
// through the door text device to the local console and the caller. DoorWrite and
// DoorWriteLine, one write statement each with the text processed at once, are the
// door's, declared in kovi/output.h.
#pragma once

#include <string_view>

#include "kovi/output.h"  // DoorWrite, DoorWriteLine

namespace kovi {

// The local console alone (the console stream kept aside at session opening).
void LocalConsoleWrite(std::string_view text);

}  // namespace kovi
