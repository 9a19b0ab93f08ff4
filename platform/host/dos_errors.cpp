// Linux errno values mapped to DOS error codes: one table, walked.
#include "platform/host/dos_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

namespace {

struct ErrnoMapping {
  int error_number;
  DosError dos_error;
};

// A plain array, not a std::array deduced from its braces: g++ places that one among
// the writable data, where it takes room in the pages every node keeps to itself.
constexpr ErrnoMapping kErrnoTable[]{
    ErrnoMapping{ENOTDIR, DosError::PathNotFound},
    ErrnoMapping{ENAMETOOLONG, DosError::PathNotFound},
    ErrnoMapping{ELOOP, DosError::PathNotFound},
    ErrnoMapping{EACCES, DosError::AccessDenied},
    ErrnoMapping{EPERM, DosError::AccessDenied},
    ErrnoMapping{EROFS, DosError::AccessDenied},
    ErrnoMapping{EISDIR, DosError::AccessDenied},
    ErrnoMapping{ETXTBSY, DosError::AccessDenied},
    ErrnoMapping{EMFILE, DosError::TooManyFiles},
    ErrnoMapping{ENFILE, DosError::TooManyFiles},
    ErrnoMapping{EBADF, DosError::InvalidHandle},
    ErrnoMapping{ENOSPC, DosError::DiskFull},
    ErrnoMapping{EDQUOT, DosError::DiskFull},
    ErrnoMapping{EFBIG, DosError::DiskFull},
    ErrnoMapping{EIO, DosError::ReadFault},
};

bool ParentIsDirectory(const std::string& native_path) {
  const auto slash = native_path.find_last_of('/');
  const std::string parent = (slash == std::string::npos || slash == 0)
                                 ? std::string("/")
                                 : native_path.substr(0, slash);
  struct stat info {};
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DosError DosErrorFromErrno(int error_number, const std::string& native_path) {
  if (error_number == ENOENT) {
    return ParentIsDirectory(native_path) ? DosError::FileNotFound : DosError::PathNotFound;
  }
  for (const ErrnoMapping& mapping : kErrnoTable) {
    if (mapping.error_number == error_number) return mapping.dos_error;
  }
  return DosError::AccessDenied;
}

}  // namespace platform
