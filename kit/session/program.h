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

struct DoorState;

// Runs `door` as the rest of a program whose state record stood as `started` when it was
// saved (after its start-up, on this same platform, which the caller has put back as it
// then stood), then the session end, as RunKitProgram does. The memory reserve the live
// record holds is kept; one is set aside when it holds none. For the fuzz targets, which
// start a session once and run every input from the state it reached.
int ResumeKitProgram(platform::Platform& host, const DoorState& started, DoorMain door);

}  // namespace kovi
