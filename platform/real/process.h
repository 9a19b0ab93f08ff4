// Running another program the way DOS function 4Bh did, without a shell: the program is
// named by a (DOS or native) path, never looked up in PATH, and the parameter text is
// split at blanks into arguments, so no character in it has any meaning to anyone but
// the program. The program gets exactly the descriptors it is given: its three standard
// streams and, when asked, the caller's line; nothing else of this process.
#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/platform.h"

namespace platform {

// The parameter text as arguments: split at spaces and tabs, empty pieces dropped. NUL
// also splits, since no argument can hold it.
std::vector<std::string> SplitParameters(std::string_view parameters);

// What a program's descriptors are, as descriptors of this process. The line's
// descriptors become the program's 3, 4, ... in this order. With `terminal` set, the
// program starts a session of its own with that terminal (a device path) as its
// controlling terminal and its three standard streams, and input, output and error are
// not used; without `terminal_input`, the terminal is only its output and error (not its
// controlling terminal, so that it cannot open it as /dev/tty either) and `input` is its
// input. Otherwise the program has a process group of its own, which with `foreground`
// becomes the foreground of the terminal that is its output (so that keys such as Ctrl-C
// typed there signal the program, not this process).
struct ProgramStreams {
  int input = 0;
  int output = 1;
  int error = 2;
  bool foreground = false;
  std::vector<int> line;
  std::string terminal;
  bool terminal_input = true;
};

// The first descriptor number of the line in a program: what follows 0, 1 and 2.
inline constexpr int kProgramLineFd = 3;

// A started program's process id (which is also its process group's), or why it could not
// be started.
struct StartedProgram {
  std::optional<pid_t> child;
  std::string failure;
};

// Resolves `program` through `fs` and starts it in fs.CurrentDir() with `environment`,
// `streams`, an empty signal mask and default signal dispositions.
StartedProgram StartProgram(const DosFileSystem& fs, std::string_view program,
                                  std::string_view parameters,
                                  std::span<const std::string> environment,
                                  const ProgramStreams& streams);

// Waits for a started program: its exit status, or 128 plus the signal number when a
// signal ended it; -1 when the status cannot be known.
int WaitForProgram(pid_t child);

// The status of a program that has ended by now, without waiting; nothing while it runs.
std::optional<int> ProgramEnded(pid_t child);

// Resolves `program` through `fs`, runs it in fs.CurrentDir() with the program's own
// environment and this process's standard streams (no other descriptor), an empty signal
// mask and default signal dispositions, and waits for it. exit_code is the program's exit status, or 128 plus the signal number when a signal
// ended it; started is false when the program could not be run at all.
ExecResult RunProgram(const DosFileSystem& fs, std::string_view program,
                      std::string_view parameters);

// The same with an explicit environment ("NAME=value" entries), for a caller that hands
// the child more than its own environment (the caller's line descriptor, for example).
ExecResult RunProgram(const DosFileSystem& fs, std::string_view program,
                      std::string_view parameters, std::span<const std::string> environment);

}  // namespace platform
