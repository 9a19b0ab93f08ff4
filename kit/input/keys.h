// Key input from the sysop's keyboard and the caller's line. Every wait of the door polls
// here, and every poll runs the session's supervision first. The calls are the door's,
// declared with their comments in kovi/input.h.
#pragma once

#include "kovi/input.h"  // PollInput, GetKey, GetKeyFrom, KitDelay

namespace kovi {

// True when a poll can find something new: keys are held, or the platform may have news
// (a key, line data, a signal or a step of the coarse clock since it last said so).
bool PollDue();

// The poll between pieces of output: PollInput when a poll is due. Otherwise nothing can
// have come or changed since the last poll, and no key is held, so the answer is false
// without asking: a piece with nothing new costs no look at the keys, the line, the
// signals or the clocks of the session.
bool PollInputWhenDue();

}  // namespace kovi
