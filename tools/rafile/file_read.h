// Reading a file that rafile was given, as a record file of a known kind: only a regular
// file is read (a directory, a FIFO, a device or a link to one is refused without waiting
// on it), and only as far as its kind allows, so that no file makes rafile read on and on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/file_calls.h"
#include "tools/rafile/failure.h"

namespace rafile {

// How much of a file is read: a file shorter than `least` or longer than `most` is
// refused; of a longer one that is still allowed, the first `keep` bytes are read.
struct ReadLimits {
  std::uint64_t least = 0;
  std::uint64_t most = 0;
  std::uint64_t keep = 0;
  std::string too_short;  // after "PATH is N bytes, ": what the file had to be
};

// Every failure names the path and the reason: what the file is, its size, or the error.
Failure ReadFileOfKind(platform::FileCalls& calls, const std::string& path, const ReadLimits& limits,
                       std::vector<std::uint8_t>& bytes);

}  // namespace rafile
