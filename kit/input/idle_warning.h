// Keyboard inactivity: the warning after three quiet minutes and the disconnection after
// four.
#pragma once

#include <cstdint>

namespace kovi {

// The kit's handler for inactivity: true when the caller is to be disconnected.
bool IdleWarning(std::uint16_t minutes);
// Logs the timeout, hangs up and stops the program.
[[noreturn]] void DisconnectForInactivity();

}  // namespace kovi
