// Replacing a whole file so that it is either all new or all as it was: the new bytes go
// to a fresh file beside the old one, which takes the old file's mode and owner, is
// flushed to the disk and only then renamed over the old one. A failure at any step
// removes the fresh file and leaves the old one untouched.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/file_calls.h"
#include "tools/rafile/failure.h"

namespace rafile {

// Only a regular file is replaced: a directory, a FIFO, a device or a symbolic link at
// `path` is refused, and nothing is written then. The message names `path` and the reason.
Failure WriteWholeFile(platform::FileCalls& calls, const std::string& path, std::string_view bytes);

}  // namespace rafile
