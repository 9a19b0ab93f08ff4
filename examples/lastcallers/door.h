// lastcallers: the callers of the BBS so far, newest first, with this caller added.
#pragma once

namespace lastcallers {

// The door's body: adds this caller to the list in the door's folder (LASTCALL.TXT),
// shows the list a page at a time and lets the caller turn the pages with named keys.
void RunLastCallers();

}  // namespace lastcallers
