#include "kit/output/ansi_local.h"

#include "kit/session/door_state.h"

namespace kovi {

// ANSI sequences are not carried out locally yet: every character is drawn as it is.
void AnsiLocal(char ch) { LocalScreen().WriteChar(static_cast<std::uint8_t>(ch)); }

}  // namespace kovi
