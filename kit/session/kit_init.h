// Start-up of the kit before the door's first statement, and the opening of the session.
#pragma once

namespace kovi {

// Installs the session end as the way out, finds the door's own directory and the start
// directory, and fills the sysop-key slots with the kit's handlers.
void KitInit();
// The door's own directory (ProgramDir) and the start directory (StartDir, WorkDir).
void FindDoorDirectories();

}  // namespace kovi
