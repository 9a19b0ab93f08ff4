// Text and number routines on ShortString values that the whole kit uses. They are the
// door's too, declared with their comments in kovi/text.h.
#pragma once

#include "kovi/text.h"  // LongToStr, StrToLong, Pad..., Trim, UpperCase, ...
