// Ending the door: Halt and RunTimeFailure, the run-time failure codes, and ProgramStop,
// the exception the kit unwinds the door with. Nothing in the kit or the door calls exit:
// every end of the program goes through the kit's single session end, which writes the
// caller's record back and restores the terminal.
#pragma once

#include <cstdint>

namespace kovi {

// Run-time failure codes in the numbering of DOS and the run-time library.
namespace failure {
// A file or descriptor the kit cannot use: not a regular file where one must be, not
// readable, or not the connected socket it must be. Not a run-time failure: the door
// stops with its message before the session.
inline constexpr std::uint8_t kFileAccessDenied = 5;
inline constexpr std::uint8_t kDiskRead = 100;       // read past the end of the data
inline constexpr std::uint8_t kDiskWrite = 101;
inline constexpr std::uint8_t kFileNotAssigned = 102;
inline constexpr std::uint8_t kFileNotOpen = 103;
inline constexpr std::uint8_t kHeapOverflow = 203;
inline constexpr std::uint8_t kProgramming = 255;
}  // namespace failure

// Where a failure was raised: the caller's file and line, filled in by default arguments.
// (The compiler builtins rather than std::source_location, which clang 14 with the
// standard library of GCC 12 cannot provide; the fuzz build uses that clang.) The file is
// the name the compiler gives it: this tree's build maps its source root away
// (-fmacro-prefix-map), so that the kit's files read as kit/session/program.cpp wherever
// the tree lies; a door built elsewhere names its own files as its build does.
struct SourcePlace {
  const char* file = "";
  unsigned line = 0;
  static constexpr SourcePlace Current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// Ends the program with an exit code (0 for every stop the door and the kit make).
[[noreturn]] void Halt(int exit_code = 0);

// Ends the program with a run-time failure: the code becomes the exit code, and the
// session end logs the code and the place (derived from the source position).
[[noreturn]] void RunTimeFailure(std::uint8_t code,
                                 SourcePlace where = SourcePlace::Current());

// The kit's stop: the exception it throws to unwind the door to its end when the door
// is to stop, by Halt or RunTimeFailure, or because the carrier was lost, the caller's
// time is up, the caller was idle too long, the sysop ended the session or the BBS sent
// a signal. Only the kit's program runner (RunDoorProgram) catches it for good; the
// door's destructors run on the way out.
//
// Catching it does not keep the door alive. The first stop stands: once the kit has
// stopped the door, every later key wait, poll, output, delay or display file stops
// again at once, doing nothing and logging nothing a second time; a later Halt or
// failure changes nothing, and the program ends with the first stop's exit code and log
// lines even when the door's code drops the exception and its body returns. A door that
// must clean up rethrows it:
//
//     try { ... } catch (const kovi::ProgramStop&) { throw; } catch (...) { ... }
//
// The door cannot make one: it has no public constructor.
class ProgramStop {
 private:
  ProgramStop() = default;
  friend void Halt(int);
  friend void RunTimeFailure(std::uint8_t, SourcePlace);
  friend void StopAgainIfStopped();
};

}  // namespace kovi
