// The BBS's small text files: DORINFO1.DEF, the drop file of lines whose fourth names the
// COM port, and PageStat.RA, the sysop's paging switch. Lines end in CR LF.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/rafile/failure.h"

namespace rafile {

// One line of DORINFO1.DEF other than the port line: its name on the command line and
// what it holds unless given.
struct DorInfoLine {
  std::string_view name;
  std::string_view standard;
};

std::span<const DorInfoLine> DorInfoLines();  // in file order, line 4 left out

// `port` is a number n, giving the line COMn, or the whole fourth line as it is to stand
// (so that odd lines can be written too); `assignments` are Name=Value for the others.
Failure BuildDorInfo(std::string_view port, std::span<const std::string_view> assignments,
                     std::string& file);

// The first line holds the switch, 1 (follow the paging hours), 2 (sysop not available)
// or 3 (available), in decimal as the door writes it; any other value is refused.
Failure BuildPageStat(std::string_view value, std::string& file);

}  // namespace rafile
