// Choosing where the caller's session comes from, and reading a drop file of another BBS.
// Remote Access first, as found by its CONFIG.RA (the start directory or the directory
// RA names); otherwise DOOR32.SYS, DOOR.SYS and DORINFO1.DEF in that order in the start
// directory (any case). KOVI_DROP_FILE=ra|door32|doorsys|dorinfo takes one source only.
#pragma once

#include <optional>
#include <string_view>

#include "kit/session/drop_formats.h"
#include "kit/util/short_string.h"

namespace kovi {

// The file a source reads: "EXITINFO.BBS", "DOOR32.SYS", "DOOR.SYS" or "DORINFO1.DEF".
std::string_view DropFileName(DropSource source);

// The drop file of a source in the start directory, as the kit names it.
ShortString DropFilePath(DropSource source);
// The drop file of another BBS read by the kit's parser for it; nothing when the file
// cannot be opened. The program goes on either way (for the set-up check).
std::optional<DropResult> ParseDropFile(DropSource source);

// The session's source. A KOVI_DROP_FILE value that is none of the four stops the program
// with its message (exit code 0, as every setting the door cannot use).
DropSource ChooseDropSource();

// Reads the chosen drop file of another BBS into the caller's record (Door().ExitInfo):
// name, alias, location, security level, minutes left, emulation, the node and the BBS's
// name. A missing file, or a line missing or malformed, stops the program with a message
// naming the file (its Linux path), the line and the value (exit code 5, a file the kit
// cannot use). DOOR.SYS's
// password line is blanked as it is read and never kept.
void ReadOtherDropFile(DropSource source);

}  // namespace kovi
