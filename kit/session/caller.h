// The caller of this session as one typed value, whatever drop file the BBS wrote.
#pragma once

#include <cstdint>
#include <string>

#include "kit/session/drop_formats.h"

namespace kovi {

struct CallerRecord {
  std::string name;      // the caller's real name
  std::string alias;     // the handle, empty when the BBS gave none
  std::string location;  // empty when the BBS gave none
  std::uint16_t security = 0;
  std::uint16_t minutes_left = 0;  // now: the time the session has used is taken off
  Emulation emulation = Emulation::Plain;
  std::uint16_t node = 1;
  std::string bbs_name;  // empty when the drop file does not name it (EXITINFO.BBS, DOOR.SYS)
  DropSource source = DropSource::RemoteAccess;
};

// The caller as the session has them now (after OpenSession); a changed security level
// or time shows here at once. For Remote Access the raw record stays Door().ExitInfo.
CallerRecord Caller();

}  // namespace kovi
