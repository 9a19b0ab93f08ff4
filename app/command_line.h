// The door's own command line. A BBS may pass the door arguments of its own (a node
// number, a drop file's name); the door ignores them all, and answers only --help,
// --version and --check given as the first argument, without starting a session.
#pragma once

#include <optional>
#include <string>

namespace norvel {

// The text to print for the command line, or nothing when the door should run.
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv);
// True for --check: the set-up check runs instead of a session.
bool AsksForSetUpCheck(int argc, const char* const* argv);

}  // namespace norvel
