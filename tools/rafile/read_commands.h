// The commands that read record files back: "show" prints every named field of a file,
// "diff" the fields in which two files of the same kind differ.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace rafile {

inline constexpr int kExitDiffers = 1;  // diff: the files differ

// show FILE [KIND]: Name=Value a line; "--record" before each record of a file of several.
int ShowCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// diff A B [KIND]: "Name: OLD -> NEW" a line, "record N, " before the name in a file of
// several records; 0 when no field differs, 1 when some do.
int DiffCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace rafile
