// The files of lines that a door reads: the drop files DORINFO1.DEF (DORINFOn.DEF for
// node n), DOOR32.SYS and DOOR.SYS, and PageStat.RA, the sysop's paging switch. "rafile
// show" prints them a line at a time with what the line holds, Name=Value in file
// order; DOOR.SYS's password line is never shown.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rafile {

struct TextDropKind {
  std::string_view name;  // the kind word: dorinfo, door32, doorsys, pagestat
  std::string_view file;  // the file as a BBS names it
  std::span<const std::string_view> lines;  // what each line holds, from line 1
  std::size_t hidden = 0;  // the line (from 1) shown as hidden, or 0
};

std::span<const TextDropKind> TextDropKinds();
const TextDropKind* FindTextDropKind(std::string_view name);
// The kind whose file name the path ends in, any case; DORINFO followed by a node number
// or letter and .DEF is dorinfo.
const TextDropKind* TextDropKindOfFileName(std::string_view path);

// Name=Value a line, the value as show prints a text (every byte outside printable ASCII
// as \xHH); a line past the ones the kind names is LineN. The line end is CR LF or LF; a
// last line without one counts.
std::vector<std::string> ShowTextDropFile(const TextDropKind& kind, std::string_view contents);

}  // namespace rafile
