// The door's files: display files (ANSI, AVATAR or plain, the variant the caller's terminal
// takes), DOS text files, the door's settings file ("KEY value" lines), the caller's
// language texts, and the BBS system log. Other files, shared between nodes with DOS
// sharing modes, are opened through Host().Files() (platform/dos_files.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/files/text_file.h"       // OpenTextFile, ReadTextLine, TextEof, CloseTextFile
#include "kit/session/control_file.h"  // OpenControlFile, ReadControlLine, ReportControlError
#include "kit/util/short_string.h"     // ShortString
#include "platform/dos_files.h"        // DosFile, open_mode::k..., DosError

namespace kovi {

// Shows a prepared screen file to the caller and on the local console: the variant that
// suits the caller's terminal, sent in pieces of 128 bytes, stopped by a hot key, and
// paged with the more-prompt when `paging` is true. A name without "\", "/" or "." is
// searched for as a screen (in the language's display directory, the door's directory,
// the current directory and the BBS's display directory); any other is the file itself. An empty hot-key set means that no key stops the display. A display started
// while another runs is nested: it leaves the hot keys and the keys typed to the outer one.
// 0: shown to the end; 1: no file could be opened; 2: stopped at the more-prompt; any
// other value: the hot key that stopped the display.
std::uint8_t DisplayFile(std::string_view name, std::string_view hot_keys, bool paging);

// Language text n: from the caller's open .RAL file when it has the number, with the
// sysop's colour as a display code, otherwise the kit's built-in default; empty when
// there is neither, or when reading the file fails.
ShortString GetLangText(std::uint16_t n);

// Appends one line to the BBS system log (LogPath in CONFIG.RA, "*N" standing for the
// node number): "> DD-Mmm HH:MM:SS RAnn message", or "> HH:MM:SS  message" when the BBS
// keeps short log lines. Any failure is swallowed and the line is lost.
void BbsLog(std::string_view message);

}  // namespace kovi
