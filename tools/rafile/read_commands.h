// The commands that read files back: "show" prints every named field of a file (every
// text of a .RAL file), "diff" the fields (texts) in which two files of the same kind
// differ.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "platform/host/file_calls.h"

namespace rafile {

inline constexpr int kExitDiffers = 1;  // diff: the files differ

// The largest files read: one of a single record may be longer than its record, one of
// several records holds whole records. Anything larger is refused unread.
inline constexpr std::uint64_t kMostOneRecordBytes = 64 * 1024;
inline constexpr std::uint64_t kMostRecordFileBytes = 1024 * 1024;

// show FILE [KIND]: Name=Value a line; "--record" before each record of a file of several.
// N:COLOUR:TEXT a line for a .RAL file. The kind is the one given, else the one the
// file's name tells (a record file, a drop file of lines or a .RAL file), else a file of
// one record by its size; when none tells, the message lists the kinds.
int ShowCommand(std::span<const std::string_view> args, platform::FileCalls& calls, std::ostream& out,
                std::ostream& err);

// diff A B [KIND]: "Name: OLD -> NEW" a line, "record N, " before the name in a file of
// several records, "N: OLD -> NEW" a text of .RAL files; 0 when nothing differs, 1 when
// something does.
int DiffCommand(std::span<const std::string_view> args, platform::FileCalls& calls, std::ostream& out,
                std::ostream& err);

}  // namespace rafile
