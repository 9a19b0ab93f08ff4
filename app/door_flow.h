// The door's own program: the introduction, the rules, the two questions, and what the
// answers change in the caller's record.
#pragma once

namespace norvel {

// The door's main, run by the kit between its start-up and the session end.
void RunNorvelDoor();

}  // namespace norvel
