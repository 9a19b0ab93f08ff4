// What a program of this tree takes and gives, as one list a row each: its options, its
// commands, the environment settings it reads and its exit codes. Each program reads its
// command line through its own rows (an option without a row is refused), and a test
// checks that the program's --help and its manual page name every row, so that an option
// added without its page or help shows at once. Adding one is a row in the program's
// list (tools/rafile/cli.h, tools/viewer/viewer_options.h; the door, which sees only the
// kit's public headers, keeps plain lists in app/command_line.h that the test puts in
// this form), its handling where the program acts on the row, and its entry in --help
// and the page.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

enum class InterfaceKind : std::uint8_t { Option, Command, Setting, ExitCode };

struct InterfaceItem {
  InterfaceKind kind;
  std::string_view name;  // as typed: "--help", "show", "KOVI_LINE", "2"
};

// How a write error on standard output is told on standard error, after the program's
// name and ": " (norvel's main says the same).
inline constexpr std::string_view kStdoutWriteError = "cannot write to standard output: ";

}  // namespace platform
