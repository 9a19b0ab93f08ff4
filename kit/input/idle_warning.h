// Keyboard inactivity: the warning after three quiet minutes and the disconnection after
// four.
#pragma once

#include <cstdint>

namespace kovi {

// The kit's handler for inactivity: true when the caller is to be disconnected. A wait
// inside the disconnection's text (Ctrl-A asks for Enter) lasts one inactivity step, a
// minute, at most: as long as the warning's text gave the caller before it.
bool IdleWarning(std::uint16_t minutes);
// Lets the text sent reach the caller, logs the timeout, hangs up and stops the program.
[[noreturn]] void DisconnectForInactivity();

}  // namespace kovi
