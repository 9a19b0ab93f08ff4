// The single way out: hands the session back to the BBS in order, however the program
// ended.
#pragma once

namespace kovi {

// Runs once, from RunKitProgram; never called directly.
void SessionEnd();

}  // namespace kovi
