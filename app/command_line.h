// The door's own command line. A BBS may pass the door arguments of its own (a node
// number, a drop file's name); the door ignores them all, and answers only the options of
// kDoorOptions given as the first argument, without starting a session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvel {

enum class DoorOption : std::uint8_t { Help, Version, Check };

struct DoorOptionRow {
  std::string_view name;
  DoorOption option;
};

// Every option of the door. These, the kit's settings (the platform's table) with the
// BBS's variables below, and the exit codes are what norvel(1) and --help must name; a
// test checks both against these lists. A new option is a row here, its case in
// CommandLineAnswer, and its entry in the help text and the page.
inline constexpr DoorOptionRow kDoorOptions[] = {
    {"--help", DoorOption::Help},
    {"-h", DoorOption::Help},
    {"--version", DoorOption::Version},
    {"--check", DoorOption::Check},
};

// The option the first argument names, if any.
std::optional<DoorOption> FindDoorOption(int argc, const char* const* argv);

// The text to print for the command line, or nothing when the door should run.
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv);
// True for --check: the set-up check runs instead of a session (main).
bool AsksForSetUpCheck(int argc, const char* const* argv);

// The BBS's own variables the kit reads for the door: Remote Access's system directory
// (kit/session/bbs_detect.cpp) and the DOS shell's interpreter (kit/supervise/dos_shell.cpp).
inline constexpr std::string_view kBbsVariables[] = {"RA", "COMSPEC"};

// Every exit code: 0 every end the door makes, 1 from main for --help or --version that
// could not be written and from --check for a problem found, 2 from --check when it could
// not run or write its report, and the kit's codes of <kovi/stop.h> (command_line.cpp holds
// them to these numbers).
inline constexpr std::string_view kDoorExitCodes[] = {"0", "1", "2", "5", "100", "101", "102", "103", "203", "255"};

}  // namespace norvel
