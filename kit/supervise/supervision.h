// The session clock and the watch over the caller's line: whole minutes charged against
// the time left, the warnings of the last minutes, and the end of the session when the
// time is used up, the line drops or the BBS signals the door to stop.
#pragma once

#include <cstdint>
#include <optional>

namespace kovi {

inline constexpr std::uint16_t kTicksPerMinute = 1092;

void TickAccounting();
// Puts "Carrier lost." in the BBS log, once a session: also when a program the door ran
// saw the caller go, while it still runs.
void NoteCarrierLost();
// The caller is gone: the session ends (logged once, as above).
[[noreturn]] void CarrierLost();
void SupervisionCheck();
// Gives (positive) or takes (negative) minutes, one at a time, each with a check.
void AdjustTime(std::int16_t minutes);
// The tick at which supervision next has work due (a minute to charge, an inactivity
// step), so that a waiting door can sleep until then; nothing when no work is scheduled.
std::optional<std::uint32_t> NextSupervisionTick();

}  // namespace kovi
