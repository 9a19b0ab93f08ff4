// Running another program in the middle of a session: the command text with its "*"
// options, the session state handed to the BBS files before and taken back after.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/util/short_string.h"

namespace kovi {

// A command text with its "*" options replaced by details of the session.
struct ExpandedCommand {
  ShortString text;
  bool keep_driver = false;  // "*H": the FOSSIL driver stays active while the program runs
  bool clear_chat = false;   // "*#": WantsChat is cleared after the program
  bool cut = false;          // a replacement did not fit: the text is not the command meant
  bool no_comspec = false;   // "*C" with COMSPEC unset or empty: the command names no interpreter
};

// Replaces each "*" and option letter (either case) by its value, cut to 40 characters;
// the command interpreter's path ("*C") is kept whole, as far as the text holds it. A
// "*" before any other character, or in the last position, stays in the text.
ExpandedCommand ExpandShellOptions(std::string_view command);

// Whom a program is run for: the caller (a command of a display file; any program with
// "*H", which talks to the caller on the line) or the sysop (the sysop's shell and
// function-key commands). A program run for the caller is ended when the caller hangs up
// while it runs; the sysop's own runs on, and the session ends once it returns. Either
// way the BBS log says "Carrier lost." as soon as the caller goes.
enum class ShellFor : std::uint8_t { Sysop, Caller };

// Runs the program the command names: options, then the program's path (no PATH search,
// no shell) and its parameter text, split at blanks into arguments. Time does not run
// for the caller while the program runs. A program that cannot be run, a command cut by
// its expansion or one whose "*C" stands for an unset COMSPEC (neither is run, since
// what is left may name another program) is reported to the sysop on standard error
// and in the BBS log; the session goes on.
void RunShell(std::string_view command, ShellFor who);

}  // namespace kovi
