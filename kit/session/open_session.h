// Opening the caller's session: the BBS and its files, the caller's record and language,
// the line, the door text device, the status line and the node's activity.
#pragma once

namespace kovi {

// The door's first call. May stop the program (no BBS, EXITINFO.BBS unreadable, no
// driver). A second call only repeats the BBS detection and the console settings.
void OpenSession();

}  // namespace kovi
