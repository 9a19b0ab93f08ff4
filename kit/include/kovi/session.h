// The caller's session: opening it, the kit's state record, the caller's user record as
// the BBS handed it over (written back when the door ends), the security level and
// flags, and the time left.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "kit/session/caller.h"         // Caller(): the caller as one typed value
#include "kit/session/door_state.h"     // Door(): the state record; Host(): the machine
#include "kit/session/exit_info.h"     // Get/Set(Door().ExitInfo, exit_info::Field)
#include "kit/session/drop_source.h"   // ChooseDropSource, DropFileName: where the session comes from
#include "kit/supervise/supervision.h" // AdjustTime(minutes)

namespace kovi {

// The door's first call: finds the session's source (a Remote Access installation, or
// another BBS's drop file: DOOR32.SYS, DOOR.SYS, DORINFO1.DEF), reads the caller's record
// and language, opens the line, installs the door's text output and the status line, and
// marks the node busy. Stops the program when it cannot (no BBS found, a drop file
// unreadable or malformed, no line), with a message saying why. A second call only
// repeats the BBS detection and the console settings.
void OpenSession();

// --- The caller's rights in the user record.

// The four user flag sets A to D; flag n of a set is bit n - 1.
using FlagSets = std::array<std::uint8_t, 4>;

// Gives the caller the security level, with the minutes and the download limit that
// LIMITS.RA has for it; without LIMITS.RA only the level changes.
void SetSecurity(std::uint16_t level);
// The flags a flag string such as "A1" or "B3C7" names.
FlagSets ParseFlags(std::string_view flags);
// Sets, or clears, the flags the string names in `sets` (CallerFlags(), or another
// record's).
void SetUserFlags(std::span<std::uint8_t, 4> sets, std::string_view flags);
void ClearUserFlags(std::span<std::uint8_t, 4> sets, std::string_view flags);
// The caller's four flag sets in the user record (Door().ExitInfo).
std::span<std::uint8_t, 4> CallerFlags();

// The caller's minutes left in this session, as the status line shows them.
inline std::uint16_t MinutesLeft() { return Get(Door().ExitInfo, exit_info::TimeLimit); }

// The caller's name as the BBS has it.
inline ShortString CallerName() { return Get(Door().ExitInfo, exit_info::UserName); }

// The door's own directory (with a trailing "\"), where its files are kept.
inline const ShortString& DoorDirectory() { return Door().ProgramDir; }

}  // namespace kovi
