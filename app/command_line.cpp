#include "app/command_line.h"

#include <string_view>

#include "norvel_version.h"

namespace norvel {
namespace {

constexpr std::string_view kHelp = R"(Usage: norvel [--help | --version]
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
                followed by ,telnet and/or ,utf8
  KOVI_LINE_CODE  the caller's character set on any line: utf8 | cp437
  KOVI_TELNET   whether the caller's side speaks telnet: on | off
  KOVI_CONSOLE  the local console: tty | socket:PATH | none
  KOVI_DRIVE_C ... KOVI_DRIVE_Z
                the directory a DOS drive letter stands for
  RA            where Remote Access lives (C:\RA or a Linux path)
  COMSPEC       the command interpreter of the sysop's DOS-shell key

Exit code: 0 for every end the door makes itself, the failure code (100 to
255) after a run-time failure. See norvel(1).

  --help        print this text and exit
  --version     print the version and exit
)";

}  // namespace

std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "--help") return std::string(kHelp);
  if (first == "--version") return std::string("norvel ") + kVersion + "\n";
  return std::nullopt;
}

}  // namespace norvel
