// The one-liner wall door: shows the last lines other callers left and lets the caller
// add one.
#pragma once

namespace oneliner {

// The door's body, for kovi::RunDoorProgram (or a session test on the simulated platform).
void RunWallDoor();

}  // namespace oneliner
