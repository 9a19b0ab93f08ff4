// Reports for the sysop that must not be lost. The local screen may have nobody watching
// it, or vanish with the terminal's alternate screen when the door stops at once; standard
// error, which a BBS keeps in its node log and which a terminal still shows after the
// door has ended, always gets a copy, with the details the sysop needs to put it right.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace kovi {

// A line reporting a fault or a warning: written as DoorWriteLine writes it, and to
// standard error as well.
void ReportLine(std::string_view text);
// A line for standard error alone.
void SysopNote(std::string_view text);
// "tried " and a path, with the Linux path it stood for and the mapping of its drive
// ("tried C:\RA\CONFIG.RA = /srv/ra/RA/CONFIG.RA, drive C: is /srv/ra (KOVI_DRIVE_C)").
std::string TriedPath(std::string_view path);
// Why a file operation failed, in words ("the disk is full").
std::string_view ErrorWords(platform::DosError error);

}  // namespace kovi
