// Carrying out a complete AVATAR command on the local console.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/util/short_string.h"

namespace kovi {

// The command's effect on the local console and the colour state, for a command that
// the filter has found complete (and already taken out of its buffer). Whatever the
// command itself sends to the caller besides its own bytes is sent here: the clear
// screen's attribute 3, the repeat pattern's text.
void CarryOutAvatarCommand(const ShortString& command);

// Writes the pattern `count` times to the door's text output, where each copy runs
// through the whole pipeline as ordinary text. A pattern met while one is being written
// out is dropped.
void AvatarRepeatPattern(std::string_view pattern, std::uint8_t count);

}  // namespace kovi
