// The first stage of the text pipeline: AVATAR commands in the text are collected,
// carried out on the local console and passed to the caller.
#pragma once

#include <cstdint>

#include "kit/util/short_string.h"

namespace kovi {

// Takes one character; returns what goes on to the display-code interpreter: nothing (a
// command took it), the character itself, or the two characters of a pair that is no
// AVATAR command.
ShortString AvatarFilter(char ch);

// The bytes that start a command: form feed, Ctrl-V and Ctrl-Y.
constexpr bool StartsAvatarCommand(std::uint8_t c) { return c == 0x0C || c == 0x16 || c == 0x19; }

// True while no command is being collected: AvatarFilter then hands on unchanged, and
// keeps no state for, every character that starts none.
bool AvatarIdle();

}  // namespace kovi
