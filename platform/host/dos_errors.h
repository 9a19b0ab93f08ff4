// How Linux error numbers appear to the kit as DOS error codes.
#pragma once

#include "platform/dos_files.h"

namespace platform {

// The DOS error for a failed call on `native_path`. ENOENT is FileNotFound when the
// directory the name lies in exists and PathNotFound when it does not.
DosError DosErrorFromErrno(int error_number, const std::string& native_path);

}  // namespace platform
