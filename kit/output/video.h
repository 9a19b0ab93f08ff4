// Where the text screen lives, whether a multitasker shares the machine, and resting
// while the door waits.
#pragma once

#include <cstdint>

namespace kovi {

// Finds the text screen's memory (colour or monochrome adapter, or the multitasker's
// shadow buffer). Runs once, before KitInit.
void DetectVideo();
// Gives up the processor while nothing is to be done: returns when a key or line data
// arrives, a signal comes, the session's supervision has work due, or an ESC from the
// caller has waited long enough alone to be the Escape key.
void GiveTimeSlice();
// The same, returning at the latest when the tick count reaches `tick`.
void GiveTimeSliceUntil(std::uint32_t tick);

}  // namespace kovi
