// The caller's session: opening it, the kit's state record, the caller's user record as
// the BBS handed it over (written back when the door ends), the security level and
// flags, and the time left.
#pragma once

#include <cstdint>

#include "kit/session/caller.h"         // Caller(): the caller as one typed value
#include "kit/session/door_state.h"     // Door(): the state record; Host(): the machine
#include "kit/session/exit_info.h"     // Get/Set(Door().ExitInfo, exit_info::Field)
#include "kit/session/drop_source.h"   // ChooseDropSource, DropFileName: where the session comes from
#include "kit/session/open_session.h"  // OpenSession(): the door's first call
#include "kit/session/security.h"      // SetSecurity, SetUserFlags, ClearUserFlags, CallerFlags
#include "kit/supervise/supervision.h" // AdjustTime(minutes)

namespace kovi {

// The caller's minutes left in this session, as the status line shows them.
inline std::uint16_t MinutesLeft() { return Get(Door().ExitInfo, exit_info::TimeLimit); }

// The caller's name as the BBS has it.
inline ShortString CallerName() { return Get(Door().ExitInfo, exit_info::UserName); }

// The door's own directory (with a trailing "\"), where its files are kept.
inline const ShortString& DoorDirectory() { return Door().ProgramDir; }

}  // namespace kovi
