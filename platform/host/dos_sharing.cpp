// Sharing codes to lock kinds, and taking the lock.
#include "platform/host/dos_sharing.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/host/retry_eintr.h"

namespace platform {

namespace {

struct SharingMapping {
  std::uint8_t sharing_bits;
  SharingLock lock;
};

// Deny-read allows others to write but not to read; with only shared and exclusive locks
// the nearest safe choice is the exclusive lock.
// A plain array, not a std::array deduced from its braces: g++ places that one among
// the writable data, where it takes room in the pages every node keeps to itself.
constexpr SharingMapping kSharingTable[]{
    SharingMapping{open_mode::kCompat, SharingLock::None},
    SharingMapping{open_mode::kDenyAll, SharingLock::Exclusive},
    SharingMapping{open_mode::kDenyWrite, SharingLock::Shared},
    SharingMapping{open_mode::kDenyRead, SharingLock::Exclusive},
    SharingMapping{open_mode::kDenyNone, SharingLock::None},
};

}  // namespace

std::optional<SharingLock> LockForSharing(std::uint8_t sharing_bits) {
  for (const SharingMapping& mapping : kSharingTable) {
    if (mapping.sharing_bits == sharing_bits) return mapping.lock;
  }
  return std::nullopt;
}

DosError TakeSharingLock(FileCalls& calls, int fd, SharingLock lock) {
  if (lock == SharingLock::None) return DosError::None;
  struct flock whole_file {};
  whole_file.l_type = lock == SharingLock::Shared ? F_RDLCK : F_WRLCK;
  whole_file.l_whence = SEEK_SET;
  whole_file.l_start = 0;
  whole_file.l_len = 0;  // to the end of the file, however long it grows
  whole_file.l_pid = 0;  // required for open-file-description locks
  if (RetryOnEintr([&] { return calls.Lock(fd, whole_file); }) == 0) {
    return DosError::None;
  }
  switch (errno) {
    case EAGAIN:
    case EACCES:
      return DosError::SharingViolation;
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP:
      return DosError::None;  // no locks on this file system
    default:
      return DosError::AccessDenied;
  }
}

}  // namespace platform
