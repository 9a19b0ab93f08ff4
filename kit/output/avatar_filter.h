// The first stage of the text pipeline: AVATAR commands in the text are collected,
// carried out on the local console and passed to the caller.
#pragma once

#include "kit/util/short_string.h"

namespace kovi {

// Takes one character; returns what goes on to the display-code interpreter: nothing (a
// command took it), the character itself, or the two characters of a pair that is no
// AVATAR command.
ShortString AvatarFilter(char ch);

// True when AvatarFilter would hand the character on unchanged and keep no state: no
// command is being collected and the character starts none.
bool AvatarPassesOn(char ch);

}  // namespace kovi
