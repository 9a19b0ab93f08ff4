// CheckDoorSetUp (kovi/program.h): the sysop's set-up check on the real machine, on a
// platform of files and environment only, so that nothing of a session is set up.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <kovi/program.h>

#include "kit/session/door_state.h"
#include "kit/session/kit_init.h"
#include "kit/session/setup_check.h"
#include "platform/real/check_platform.h"
#include "platform/real/program_path.h"

namespace kovi {

// Gathers every finding in one report and prints it at the end; the exit code tells a check that
// could not run from one that found errors.
int CheckDoorSetUp(int argc, char** argv, DoorSetUpCheck door_items, const char* name) {
  std::array<char, PATH_MAX> cwd{};
  if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
    std::fprintf(stderr, "%s: the current directory cannot be read: %s\n", name, std::strerror(errno));
    return kSetUpCheckNotRun;
  }
  const char* path = std::getenv("PATH");
  // A program can be started with no arguments at all, so argv[0] is tested before use.
  const std::string_view argv0 = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  // An unset PATH is passed as no value, which keeps it distinct from one that is set but empty.
  platform::CheckPlatform host(cwd.data(), platform::ProgramPathFromArgv0(
                                               argv0, cwd.data(), path ? std::optional<std::string>(path) : std::nullopt));
  ResetDoorState(host);
  // Takes only this step of KitInit: no key handlers are installed, and SessionEndInstalled is not
  // set here.
  FindDoorDirectories();
  SetUpReport report([&host] { return host.TakeNotes(); });
  report.Found("start directory", Door().StartDir.view());
  report.Found("door directory", Door().ProgramDir.view());
  CheckSettings(report);
  CheckBbs(report);
  if (door_items != nullptr) door_items(report);
  std::fputs(report.Text().c_str(), stdout);
  std::fputs(report.Failed() ? "The door would not run as set up: see the errors above.\n"
                             : "All is ready for the first caller.\n",
             stdout);
  // Buffered output may fail only when flushed, so a full disk turns even a good result into "not
  // run".
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return kSetUpCheckNotRun;
  return report.Failed() ? kSetUpCheckErrors : 0;
}

}  // namespace kovi
