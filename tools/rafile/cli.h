// The rafile command line: the command word picks the file kind, the output path comes
// next, then the values. Messages go to `err`; the result is the program's exit code,
// 0 when the file was written and 2 when anything was wrong (nothing is written then);
// the reading commands "show" and "diff" write nothing and take 1 for "the files differ".
#pragma once

#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host/file_calls.h"
#include "platform/real/program_interface.h"

namespace rafile {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;

int RunRafile(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// The same with the file calls given, so that a test can make the disk fail.
int RunRafile(std::span<const std::string_view> args, platform::FileCalls& calls, std::ostream& out,
              std::ostream& err);

// The text of "rafile --help".
std::string_view UsageText();

// The words that print the help and the version.
inline constexpr std::string_view kHelpWords[] = {"--help", "-h", "help"};
inline constexpr std::string_view kVersionWords[] = {"--version"};

// Every command, option and exit code, from the tables the command line is read with,
// which rafile(1) and --help name.
std::vector<platform::InterfaceItem> RafileInterface();

}  // namespace rafile
