// Key input from the sysop's keyboard and the caller's line. Every wait of the door polls
// here, and every poll runs the session's supervision first. The calls are the door's,
// declared with their comments in kovi/input.h.
#pragma once

#include "kovi/input.h"  // PollInput, GetKey, GetKeyFrom, KitDelay
