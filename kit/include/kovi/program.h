// Starting and ending a door. A door's main() hands its body to RunDoorProgram; the body
// calls OpenSession first (kovi/session.h) and returns, or calls Halt, to end. Every way
// out goes through the kit's single session end, which writes the caller's record back
// to the BBS and restores the terminal; the value RunDoorProgram returns is the exit code
// (the BBS's errorlevel).
#pragma once

#include "kit/session/program.h"  // DoorMain, RunKitProgram(host, door)
#include "kovi/stop.h"            // Halt(code), RunTimeFailure(code), failure::k..., ProgramStop

namespace kovi {

// Runs `door` on this Linux machine, with the line, console and drive mappings the
// KOVI_* environment settings name; `name` is the program's name for its messages. A
// setting the machine cannot run with is reported on standard error as "NAME: message"
// and ends with 0, as every configuration error does; a file or descriptor the door
// cannot use (a DOOR32.SYS that is not a regular file, its socket handle not a connected
// stream socket) the same way, ending with failure::kFileAccessDenied. A program that
// calls it holds the BBS's signals (SIGHUP, SIGTERM, SIGINT, SIGPIPE) from its first
// instruction on: the exit code is always the door's own, never a death by a signal.
int RunDoorProgram(int argc, char** argv, DoorMain door, const char* name);

}  // namespace kovi
