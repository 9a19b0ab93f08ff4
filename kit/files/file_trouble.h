// Files the kit would not use for what they are (a symbolic link where it writes, a FIFO,
// a device, a socket or a directory where it expects a file) or could not read. The file
// services tell of each one; the sysop learns of it on standard error and in the BBS log,
// besides the message of whatever the kit then does without the file.
#pragma once

#include <string>

namespace kovi {

// Makes the file services tell ReportFileTrouble of every such file from now on.
void WatchFileTrouble();

// "■ PATH is a FIFO" on standard error, and the same line in the BBS log unless the
// file is the log itself; each file and reason once a run.
void ReportFileTrouble(const std::string& native_path, const std::string& why);

}  // namespace kovi
