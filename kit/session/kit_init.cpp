/*
 * Arms the session end before any other start-up step, so a stop raised later in start-up still
 * runs it, then fills the state record with directories, key handlers and defaults.
 */
#include "kit/session/kit_init.h"

#include "kit/files/file_trouble.h"
#include "kit/session/door_state.h"
#include "kit/supervise/sysop_keys.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

// The directory part of the program's path, ending in a separator (or empty).
ShortString DirectoryOf(std::string_view path) {
  // "C:\DOOR\GAME.EXE" gives "C:\DOOR\"; a bare "GAME.EXE" runs n down to 0 and gives an empty
  // text.
  std::size_t n = path.size();
  while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/') --n;
  return ShortString(path.substr(0, n));
}

}  // namespace

void FindDoorDirectories() {
  DoorState& d = Door();
  d.ProgramDir = DirectoryOf(Host().Files().FullPath(Host().ProgramPath()));
  d.StartDir = Host().Files().CurrentDir();
  d.WorkDir = AddBackslash(d.StartDir.view());
}

void KitInit() {
  DoorState& d = Door();
  d.SessionEndInstalled = true;
  WatchFileTrouble();
  FindDoorDirectories();
  d.SysopKeysEnabled = true;
  InstallSysopKeyHandlers();
  d.TimeFrozen = false;
  d.ComPortNumber = 0;
  d.NodeNumber = 1;
}

}  // namespace kovi
