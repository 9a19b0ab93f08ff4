// Key input from the sysop's keyboard and the caller's line. Every wait of the door polls
// here, and every poll runs the session's supervision first.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovi {

// One round of background work and key collection; true when a key waits.
bool PollInput();
// One key byte (an extended key is 0, then its scan code); waits for it.
std::uint8_t GetKey();
// The first key whose character is in the set (an extended key counts as character 0).
std::uint8_t GetKeyFrom(std::string_view set);
// Waits the time, rounded to whole 55 ms timer ticks, polling meanwhile.
void KitDelay(std::uint16_t milliseconds);

}  // namespace kovi
