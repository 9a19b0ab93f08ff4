// Stopping the program. There is one way out: Halt and RunTimeFailure (kovi/stop.h)
// record how the program ends and unwind, with a ProgramStop, to RunKitProgram, which
// runs the session end once and returns the exit code. Nothing in the kit or the door
// calls exit.
//
// The first stop stands. A door that catches the unwinding (catch (...)) and carries on
// is stopped again at its next key wait, output or delay, with nothing done and nothing
// logged a second time; a later Halt or failure before the session end changes nothing,
// and the program ends with the first stop's exit code even when the door's main
// function returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kovi/stop.h"  // Halt, RunTimeFailure, SourcePlace, failure::k..., ProgramStop

namespace kovi {

// Ends the program with failure 255 for an exception nobody handled, called where it was
// caught: `what` is its text. The session end logs the failure line as for any run-time
// failure and after it a line of its own with the text and the place in the source
// ("Unhandled exception caught in <file>:<line>: <text>"); standard error gets
// that line at once, so that it is kept even when the session end cannot log it.
[[noreturn]] void UnhandledFailure(std::string_view what, SourcePlace where = SourcePlace::Current());

// Ends the program with failure 203 for an allocation that failed, called where it was
// caught: the memory set aside at the start is given back first, so that the line that
// says so ("Out of memory caught in <file>:<line>: <text>", on standard error at once and
// in the log after the runtime error line) and the session end can be written.
[[noreturn]] void OutOfMemoryFailure(std::string_view what, SourcePlace where = SourcePlace::Current());

// The memory OutOfMemoryFailure gives back: set aside by RunKitProgram before the door
// runs.
inline constexpr std::size_t kMemoryReserveBytes = 256 * 1024;

// Throws the recorded stop again when the door has been stopped and goes on calling the
// kit; does nothing before a stop, while the session end runs, or while the stop unwinds
// (a destructor on the way out may still write).
// A door that drops the stop a second time is ended there: on the real machine the session
// end runs at that call and the process ends with the stop's exit code, the door's code
// after it never running and its destructors not either.
void StopAgainIfStopped();

// The end of a door that dropped the stop twice: runs the session end and has the machine
// end the process with the exit code (kit/session/program.cpp). Returns where the machine
// cannot end its process (the simulated one).
void EndDroppedStop();

}  // namespace kovi
