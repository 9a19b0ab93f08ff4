// The pieces of the display-code interpreter behind InterpretChar, one file each: the
// code letters, the control characters and the collecting macro forms, the two macro
// tables, and the Remote Access files that macros read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/util/short_string.h"

namespace kovi {

// display_code_commands.cpp: carries out a complete back-quote code; `letter` is upper
// case, `arguments` the text between the letter and the colon.
void RunDisplayCode(char letter, std::string_view arguments);

// macro_collection.cpp: one character for the collection that is running.
ShortString CollectFileName(char ch);
ShortString CollectCommand(char ch);
ShortString CollectColour(char ch);
ShortString CollectTextNumber(char ch);
// A control character's action (for those IsActingControl names); any other character
// comes back unchanged.
ShortString ControlChar(char ch);

// macros_system.cpp and macros_user.cpp: the value of Ctrl-K or Ctrl-F followed by c.
ShortString SystemMacro(char c);
ShortString UserMacro(char c);

// macro_files.cpp.
// Word 0, 1 or 2 of MsgInfo.Bbs (lowest, highest, total messages); "0" without the file.
ShortString MsgInfoWord(std::size_t word);
// Records in Users.Bbs; "0" without the file.
ShortString UserCount();
// The name of group `group` (from 1) in FGROUPS.RA or MGROUPS.RA (`kind` "F" or "M");
// empty when there is no such record.
ShortString GroupName(char kind, std::uint16_t group);

}  // namespace kovi
