#include "kit/files/file_trouble.h"

#include <algorithm>

#include "kit/files/bbs_log.h"
#include "kit/output/sysop_notes.h"
#include "kit/session/door_state.h"

namespace kovi {

void WatchFileTrouble() {
  Host().Files().SetTroubleReport(
      [](const std::string& native_path, const std::string& why) { ReportFileTrouble(native_path, why); });
}

void ReportFileTrouble(const std::string& native_path, const std::string& why) {
  DoorState& d = Door();
  const std::string text = native_path + " " + why;
  // A file tried again (a language file, a display file's variants) is told of once.
  if (std::find(d.FileTroubleTold.begin(), d.FileTroubleTold.end(), text) != d.FileTroubleTold.end()) return;
  d.FileTroubleTold.push_back(text);
  SysopNote("\xFE " + text);
  // The log's own trouble cannot go into the log; BbsLog says on standard error which
  // line it lost.
  if (!d.WritingBbsLog) BbsLog(text + ", the file is not used.");
}

}  // namespace kovi
