#include "kit/session/activity.h"

#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::size_t kActivityLength = 70;

// UserDoes.<node> in the node-files directory, or in the system directory when CONFIG.RA
// names none.
ShortString ActivityPath() {
  const DoorState& d = Door();
  ShortString dir = AddBackslash(Get(d.ConfigImage, config_ra::NodeFilesDir));
  if (dir.empty()) dir = d.SystemDir;
  return dir + "UserDoes." + LongToStr(d.NodeNumber);
}

}  // namespace

// Failures are not reported: a node without an activity line is only less informative.
void SetActivity(std::string_view text) {
  DoorState& d = Door();
  if (Get(d.ConfigImage, config_ra::MultiNodeSystem) == 0) return;
  platform::OpenResult created = Host().Files().Create(ActivityPath());
  if (!created.ok()) return;
  d.ActivityWritten = true;
  created.file.Write(text.substr(0, kActivityLength));
  created.file.Write(std::string_view("\r\n"));
  created.file.Close();
}

// The file is removed whatever MultiNodeSystem says, so a line left behind on this node is
// cleaned up; but only when the node number is this run's own (USERON.BBS listed the
// caller) or this run wrote the file. Otherwise the number is only its start value 1, and
// node 1's line belongs to another caller: so it is after a session that ended before
// USERON.BBS was read (EXITINFO.BBS unreadable), or for a caller USERON.BBS does not list.
void ClearActivity() {
  const DoorState& d = Door();
  if (!d.NodeNumberKnown && !d.ActivityWritten) return;
  Host().Files().Delete(ActivityPath());
}

}  // namespace kovi
