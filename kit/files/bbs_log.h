// Appending the kit's own events to the BBS system log. The call is the door's, declared
// with its comment in kovi/files.h.
#pragma once

#include "kovi/files.h"  // BbsLog
