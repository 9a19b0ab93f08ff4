// Running another program in the middle of a session: the command text with its "*"
// options, the session state handed to the BBS files before and taken back after.
#pragma once

#include <string_view>

namespace kovi {

void RunShell(std::string_view command);

}  // namespace kovi
