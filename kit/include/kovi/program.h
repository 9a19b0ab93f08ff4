// Starting and ending a door. A door's main() hands its body to RunDoorProgram; the body
// calls OpenSession first (kovi/session.h) and returns, or calls Halt, to end. Every way
// out goes through the kit's single session end, which writes the caller's record back
// to the BBS and restores the terminal; the value RunDoorProgram returns is the exit code
// (the BBS's errorlevel).
#pragma once

#include "kit/session/program.h"  // DoorMain, RunKitProgram(host, door)
#include "kit/session/setup_report.h"  // SetUpReport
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

// The sysop's set-up check, for a door's --check: run in the door's start directory with
// the environment the BBS gives, it reads what a session would read (the settings and
// drive mapping, the BBS and its files, the drop files, the line the hand-over would
// choose, the console) with the kit's own code, then `door_items` adds the door's own
// files; it prints one line per item on standard output. Nothing is written, created or
// appended, no line is opened and no console socket made. It returns 0 when all is well
// (warnings included), kSetUpCheckErrors on any error and kSetUpCheckNotRun when the
// check could not run or its report could not be written.
using DoorSetUpCheck = void (*)(SetUpReport& report);
inline constexpr int kSetUpCheckErrors = 1;
inline constexpr int kSetUpCheckNotRun = 2;
int CheckDoorSetUp(int argc, char** argv, DoorSetUpCheck door_items, const char* name);

}  // namespace kovi
