// Texts as the kit and the BBS files hold them: ShortString (at most 255 characters of
// code page 437, cut like a Pascal string field) and the operations on them.
#pragma once

#include "kit/util/short_string.h"  // ShortString, BasicShortString<N>
#include "kit/util/text.h"          // LongToStr, StrToLong, Pad..., Trim, UpperCase
