// What the kit watches while the door runs, and the door's say in it: the status line on
// the local console, the sysop's keys (set with SetSysopKey of kovi/hooks.h by the scan
// codes in kovi::scan; the slots themselves are Door().SysopKeyHooks) and the lock on the
// status-page keys (Door().StatusKeysLocked).
#pragma once

#include "kit/supervise/status_line.h"  // ShowStatusPage(n), RefreshStatusLine
#include "kit/supervise/sysop_keys.h"   // scan::k..., the kit's sysop key handlers
