/*
 * Matches the first command-line argument against the door's options and builds the text an option
 * prints. Both public questions, which text to print and whether the set-up check is wanted, go
 * through the same table lookup, so they cannot disagree about an argument. main asks for the text
 * first and for the check second; an argument that is no option leaves both unanswered and the
 * session starts. Nothing here prints or keeps state.
 */
#include "app/command_line.h"

#include <kovi/stop.h>

#include "norvel_version.h"

namespace norvel {
namespace {

// A raw string, so the line breaks and the backslash in C:\RA go out as typed. It ends with its
// own line end, and CommandLineAnswer adds none.
constexpr std::string_view kHelp = R"(Usage: norvel [--help | -h | --version | --check]
A door for the Remote Access 2.x BBS: shows the system rules to a caller, asks
whether the caller accepts them and wants to be hidden, and changes the
caller's user record.

The BBS starts the door in the node's directory, with EXITINFO.BBS and
DORINFO1.DEF there or in the system directory; the door's files (norvel.cfg,
NORVEL.TXT, norvel.ans, ask1.ans, ask2.ans) lie beside the program. Other
arguments are ignored.

Settings (environment):
  KOVI_LINE     the caller's line: stdio | fd:N | tcp:HOST:PORT | unix:PATH
                | listen:[HOST:]PORT | serial:DEVICE, each optionally
                followed by ,telnet and/or ,utf8; unset, the socket handle
                of a DOOR32.SYS in the start directory (comm type 2; -1,
                the terminal the door runs on), else no line
  KOVI_LINE_CODE  the caller's character set on any line: utf8 | cp437
  KOVI_TELNET   whether the caller's side speaks telnet: on | off
  KOVI_CONSOLE  the local console: tty | socket:PATH | none
  KOVI_DROP_FILE
                the session's source: ra | door32 | doorsys | dorinfo;
                unset, Remote Access when its CONFIG.RA is found, else the
                first of DOOR32.SYS, DOOR.SYS and DORINFO1.DEF found
  KOVI_DRIVE_C ... KOVI_DRIVE_Z
                the directory a DOS drive letter stands for
  RA            where Remote Access lives (C:\RA or a Linux path)
  COMSPEC       the command interpreter of the sysop's DOS-shell key

Exit codes: 0 every end the door makes itself (a configuration error too);
1 this text or the version could not be written, or --check found a problem;
2 --check could not run or print its report; 5 a file the door cannot use (a
DOOR32.SYS whose handle is no connected socket, say); 100, 101, 102, 103,
203, 255 a run-time failure. See norvel(1).

  --help, -h    print this text and exit
  --version     print the version and exit
  --check       check the set-up before the first caller: run it in the
                door's start directory with the BBS's environment; it reads
                what a session would read, writes nothing, prints a line per
                item and exits 0 when all is well, 1 on any error, 2 when it
                could not run or print its report
)";

}  // namespace

std::optional<DoorOption> FindDoorOption(int argc, const char* const* argv) {
  // argv[0] is the program, so an option needs an argc of at least 2. The null test comes before
  // the string_view below, which may not be built from a null pointer.
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  const std::string_view first = argv[1];
  for (const DoorOptionRow& row : kDoorOptions) {
    // The whole argument must match, case included: "--help" is found, while "--HELP" and
    // "--help=x" are not and the door runs.
    if (row.name == first) return row.option;
  }
  return std::nullopt;
}

// Empty for --check as well as for no option, so a caller that gets nothing must still ask
// AsksForSetUpCheck before it starts a session.
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv) {
  const std::optional<DoorOption> option = FindDoorOption(argc, argv);
  if (!option) return std::nullopt;
  switch (*option) {
    case DoorOption::Help:
      return std::string(kHelp);
    case DoorOption::Version:
      return std::string("norvel ") + kVersion + "\n" + kCopyright + "\n";
    case DoorOption::Check:
      return std::nullopt;  // main runs the set-up check
  }
  // Reached only with a value outside the enumeration. The switch has no default, so a compiler's
  // switch warning can point out a new option that lacks its case.
  return std::nullopt;
}

// The kit's codes, as kDoorExitCodes names them.
static_assert(kovi::failure::kFileAccessDenied == 5 && kovi::failure::kDiskRead == 100 &&
              kovi::failure::kDiskWrite == 101 && kovi::failure::kFileNotAssigned == 102 &&
              kovi::failure::kFileNotOpen == 103 && kovi::failure::kHeapOverflow == 203 &&
              kovi::failure::kProgramming == 255);

bool AsksForSetUpCheck(int argc, const char* const* argv) {
  // An empty optional compares unequal to a plain value, so a missing option gives false without a
  // test of its own.
  return FindDoorOption(argc, argv) == DoorOption::Check;
}

}  // namespace norvel
