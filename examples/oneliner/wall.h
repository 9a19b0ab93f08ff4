// The wall: a DOS text file in the door's directory that every node of the BBS reads and
// appends to. Reading holds a deny-write share, so no line is added while it is read; an
// addition holds the file alone and goes at its end in one write, so that two nodes
// adding at once leave both lines whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace oneliner {

// The last `count` lines of the wall, oldest first; none when there is no wall yet. Only
// the last 4 KiB of the file are read, however long it has grown.
std::vector<std::string> ReadWall(std::string_view path, std::size_t count);

// Adds one line (the wall's line end is added here). False when the wall stayed busy for
// two seconds or could not be written; the wall is then as it was.
bool AddToWall(std::string_view path, std::string_view line);

}  // namespace oneliner
