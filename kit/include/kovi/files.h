// The door's files: display files (ANSI, AVATAR or plain, the variant the caller's terminal
// takes), DOS text files, the door's settings file ("KEY value" lines), the caller's
// language texts, and the BBS system log. Other files, shared between nodes with DOS
// sharing modes, are opened through Host().Files() (platform/dos_files.h).
#pragma once

#include "kit/files/bbs_log.h"         // BbsLog(message)
#include "kit/files/display_file.h"    // DisplayFile(name, hot_keys, paging)
#include "kit/files/lang_text.h"       // GetLangText(n)
#include "kit/files/text_file.h"       // OpenTextFile, ReadTextLine, TextEof, CloseTextFile
#include "kit/session/control_file.h"  // OpenControlFile, ReadControlLine, ReportControlError
#include "platform/dos_files.h"        // DosFile, open_mode::k..., DosError
