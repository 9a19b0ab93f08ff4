// The kit's part of the sysop's set-up check: everything a session would read before the
// door's own first statement, read by the kit's own code and told item by item, with
// nothing written, created or appended and no line or console opened.
#pragma once

#include "kit/session/setup_report.h"

namespace kovi {

// The settings (KOVI_*), the drive mapping, the line the hand-over would choose and the
// console, as the platform would take them.
void CheckSettings(SetUpReport& report);
// The BBS detection and the files of the chosen source: CONFIG.RA, MODEM.RA, LIMITS.RA,
// Language.Ra and its .RAL file, EXITINFO.BBS and DORINFO1.DEF; the drop files of another
// BBS in the start directory, each through its parser.
void CheckBbs(SetUpReport& report);

}  // namespace kovi
