// Opening the caller's session: the BBS and its files, the caller's record and language,
// the line, the door text device, the status line and the node's activity. The call is
// the door's, declared with its comment in kovi/session.h.
#pragma once

#include "kovi/session.h"  // OpenSession
