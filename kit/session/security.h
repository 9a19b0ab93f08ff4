// Changes to the caller's rights in the user record: the security level with the limits
// that go with it, and the user flags named in a flag string such as A1 or B3C7. The
// calls are the door's, declared with their comments in kovi/session.h.
#pragma once

#include "kovi/session.h"  // FlagSets, SetSecurity, ParseFlags, SetUserFlags, ClearUserFlags, CallerFlags
