/*
 * Copies the shared door state into a fresh record, mostly from the ExitInfo image, so the result
 * is a snapshot that later changes do not reach.
 */
#include "kit/session/caller.h"

#include "kit/session/door_state.h"

namespace kovi {

CallerRecord Caller() {
  const DoorState& d = Door();
  CallerRecord c;
  c.name = std::string(Get(d.ExitInfo, exit_info::UserName).view());
  c.alias = std::string(Get(d.ExitInfo, exit_info::UserHandle).view());
  c.location = std::string(Get(d.ExitInfo, exit_info::UserLocation).view());
  c.security = Get(d.ExitInfo, exit_info::UserSecurity);
  c.minutes_left = Get(d.ExitInfo, exit_info::TimeLimit);
  // AVATAR wins when both flags are set.
  c.emulation = d.AvatarMode ? Emulation::Avatar : d.AnsiMode ? Emulation::Ansi : Emulation::Plain;
  c.node = d.NodeNumber;
  c.bbs_name = d.BbsName;
  c.source = d.Source;
  return c;
}

}  // namespace kovi
