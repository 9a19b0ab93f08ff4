// The life of the program around the door: start-up in its fixed order, the door's own
// code, and the single way out through the session end.
#pragma once

#include "platform/platform.h"

namespace kovi {

using DoorMain = void (*)();

// Runs the door on a platform: the video detection and KitInit, then `door`, then the
// session end, exactly once, however the door ended. Returns the exit code for the BBS:
// 0 for every stop the door and the kit make, the failure code after a run-time failure.
int RunKitProgram(platform::Platform& host, DoorMain door);

}  // namespace kovi
