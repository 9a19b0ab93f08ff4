// Running another program the way DOS function 4Bh did, without a shell: the program is
// named by a (DOS or native) path, never looked up in PATH, and the parameter text is
// split at blanks into arguments, so no character in it has any meaning to anyone but
// the program.
#pragma once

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

// Resolves `program` through `fs`, runs it in fs.CurrentDir() with the program's own
// environment, an empty signal mask and default signal dispositions, and waits for it.
// exit_code is the program's exit status, or 128 plus the signal number when a signal
// ended it; started is false when the program could not be run at all.
ExecResult RunProgram(const DosFileSystem& fs, std::string_view program,
                      std::string_view parameters);

// The same with an explicit environment ("NAME=value" entries), for a caller that hands
// the child more than its own environment (the caller's line descriptor, for example).
ExecResult RunProgram(const DosFileSystem& fs, std::string_view program,
                      std::string_view parameters, std::span<const std::string> environment);

}  // namespace platform
