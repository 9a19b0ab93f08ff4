/*
 * Reports on what the door needs before a caller comes: Remote Access, its settings, its screens
 * and the rules. A failed item does not stop those after it, so one run lists them all.
 * kovi::Door() must already hold Source and ProgramDir, which the checks read.
 */
#include "app/setup_check.h"

#include <string>

#include <kovi/files.h>
#include <kovi/output.h>
#include <kovi/session.h>

#include "app/door_files.h"
#include "app/door_settings.h"

namespace norvel {
namespace {

// Opened as the session opens it, read-only with writers kept out, and closed again.
void CheckDoorFile(kovi::SetUpReport& report, std::string_view name, std::string_view missing) {
  const kovi::ShortString path = kovi::Door().ProgramDir + name;
  kovi::TextFile file;
  if (kovi::OpenTextFile(file, path)) {
    kovi::CloseTextFile(file);
    report.Found(name, "", report.Where(path.view()));
  } else {
    // The missing text tells the sysop what a caller would see, and TriedPath adds where the file
    // was sought.
    report.Error(name, missing, {kovi::TriedPath(path.view()), "hint: it belongs beside the program"});
  }
}

}  // namespace

void CheckNorvelSetUp(kovi::SetUpReport& report) {
  if (kovi::Door().Source != kovi::DropSource::RemoteAccess) {
    report.Error("norvel", "needs Remote Access 2.00 or later: CONFIG.RA, MODEM.RA and EXITINFO.BBS",
                 {"hint: a drop file of another BBS alone is not enough"});
  }
  CheckDoorSettings(report);
  // A missing screen counts as an error, unlike a missing norvel.cfg, which is only a warning.
  for (std::string_view screen : kScreens) CheckDoorFile(report, screen, "not found: the caller sees a blank screen");
  CheckDoorFile(report, kRulesFile, "not found: the caller sees \"ERROR ! NORVEL.TXT is not available.\"");
}

}  // namespace norvel
