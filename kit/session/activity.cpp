#include "kit/session/activity.h"

#include <string>

#include "kit/output/sysop_notes.h"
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

// A node without an activity line is only less informative: a failure stops nothing and
// reaches neither the caller nor the log, only standard error. A line that could not be
// written whole is removed rather than shown cut off to the other nodes.
void SetActivity(std::string_view text) {
  DoorState& d = Door();
  if (Get(d.ConfigImage, config_ra::MultiNodeSystem) == 0) return;
  const ShortString path = ActivityPath();
  platform::OpenResult created = Host().Files().Create(path);
  platform::DosError error = created.error;
  if (created.ok()) {
    d.ActivityWritten = true;
    std::string line(text.substr(0, kActivityLength));
    line += "\r\n";
    error = created.file.Write(line).error;
    if (const platform::DosError closed = created.file.Close(); error == platform::DosError::None) error = closed;
    if (error != platform::DosError::None) Host().Files().Delete(path);
  }
  if (error != platform::DosError::None) {
    SysopNote("  the activity file " + std::string(path.view()) + " cannot be written (" +
              std::string(ErrorWords(error)) + ")");
  }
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
