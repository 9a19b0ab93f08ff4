// The DOS file services: open with access and sharing codes, create, append, delete,
// find-first and the program's own current directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <cerrno>
#include <utility>

#include "platform/host/dos_errors.h"
#include "platform/host/host_files.h"
#include "platform/dos_path.h"
#include "platform/host/dos_sharing.h"
#include "platform/host/retry_eintr.h"

namespace platform {

namespace {

constexpr std::uint8_t kDirectoryAttribute = 0x10;
constexpr int kCommonFlags = O_CLOEXEC | O_NOCTTY;

struct AccessMapping {
  std::uint8_t access_bits;
  FileAccess access;
  int flags;
};

constexpr std::array kAccessTable{
    AccessMapping{open_mode::kRead, FileAccess::Read, O_RDONLY},
    AccessMapping{open_mode::kWrite, FileAccess::Write, O_WRONLY},
    AccessMapping{open_mode::kReadWrite, FileAccess::ReadWrite, O_RDWR},
};

const AccessMapping* AccessFor(std::uint8_t access_bits) {
  for (const AccessMapping& mapping : kAccessTable) {
    if (mapping.access_bits == access_bits) return &mapping;
  }
  return nullptr;
}

// A shared lock needs a descriptor open for reading, an exclusive one for writing.
int FlagsForLock(int access_flags, SharingLock lock) {
  const bool lacks_read = lock == SharingLock::Shared && access_flags == O_WRONLY;
  const bool lacks_write = lock == SharingLock::Exclusive && access_flags == O_RDONLY;
  return (lacks_read || lacks_write) ? O_RDWR : access_flags;
}

// The lock a descriptor opened with only the asked access can hold: a read-only open that
// wanted an exclusive lock keeps writers out with a shared one; a write-only open that
// wanted a shared lock takes the stricter exclusive one.
SharingLock LockThatFits(int access_flags, SharingLock wanted) {
  if (wanted == SharingLock::None) return wanted;
  return access_flags == O_RDONLY ? SharingLock::Shared : SharingLock::Exclusive;
}

int OpenNative(FileCalls& calls, const std::string& native_path, int flags, mode_t mode = 0) {
  return RetryOnEintr([&] { return calls.Open(native_path.c_str(), flags | kCommonFlags, mode); });
}

bool IsDirectory(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

OpenResult Failed(DosError error) { return OpenResult{DosFile(), error}; }

OpenResult FailedFromErrno(const std::string& native_path) {
  return Failed(DosErrorFromErrno(errno, native_path));
}

// Wraps a fresh descriptor; a directory cannot be opened as a file on DOS.
struct Opening {
  FileAccess access;
  SharingLock lock = SharingLock::None;
  bool append = false;
};

OpenResult Opened(FileCalls& calls, int fd, const std::string& native_path, Opening how) {
  DosFile file(std::make_unique<HostFile>(fd, native_path, how.access, calls, how.append));
  if (IsDirectory(fd)) return Failed(DosError::AccessDenied);
  if (const DosError locked = TakeSharingLock(calls, fd, how.lock); locked != DosError::None) {
    return Failed(locked);
  }
  return OpenResult{std::move(file), DosError::None};
}

}  // namespace

HostFileSystem::HostFileSystem(std::string current_dir, EnvLookup env, FileCalls& calls)
    : current_dir_(dos_path::JoinNative(dos_path::NativeComponents(current_dir))),
      env_(std::move(env)),
      calls_(&calls) {}

OpenResult HostFileSystem::Open(std::string_view path, std::uint8_t mode) {
  const AccessMapping* access = AccessFor(mode & open_mode::kAccessMask);
  std::optional<SharingLock> lock = LockForSharing(mode & open_mode::kSharingMask);
  // Bit 7 (not inherited by child programs) holds for every descriptor here anyway.
  if (access == nullptr || !lock) return Failed(DosError::InvalidAccess);
  const std::optional<std::string> native = Resolve(path);
  if (!native) return Failed(DosError::FileNotFound);

  int fd = OpenNative(*calls_, *native, FlagsForLock(access->flags, *lock));
  if (fd < 0 && (errno == EACCES || errno == EROFS) &&
      FlagsForLock(access->flags, *lock) != access->flags) {
    // Not allowed the extra right the lock needs: open as asked, with the lock that fits.
    lock = LockThatFits(access->flags, *lock);
    fd = OpenNative(*calls_, *native, access->flags);
  }
  if (fd < 0) return FailedFromErrno(*native);
  return Opened(*calls_, fd, *native, {access->access, *lock});
}

OpenResult HostFileSystem::Create(std::string_view path) {
  const std::optional<std::string> native = Resolve(path);
  if (!native) return Failed(DosError::PathNotFound);
  const int fd = OpenNative(*calls_, *native, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return FailedFromErrno(*native);
  return Opened(*calls_, fd, *native, {FileAccess::ReadWrite});
}

OpenResult HostFileSystem::OpenAppend(std::string_view path, bool create_missing) {
  const std::optional<std::string> native = Resolve(path);
  if (!native) return Failed(create_missing ? DosError::PathNotFound : DosError::FileNotFound);
  const int fd = create_missing ? OpenNative(*calls_, *native, O_WRONLY | O_APPEND | O_CREAT, 0666)
                                : OpenNative(*calls_, *native, O_WRONLY | O_APPEND);
  if (fd < 0) return FailedFromErrno(*native);
  return Opened(*calls_, fd, *native, {FileAccess::Write, SharingLock::None, true});
}

DosError HostFileSystem::Delete(std::string_view path) {
  const std::optional<std::string> native = Resolve(path);
  if (!native) return DosError::FileNotFound;
  if (RetryOnEintr([&] { return calls_->Unlink(native->c_str()); }) != 0) return DosErrorFromErrno(errno, *native);
  return DosError::None;
}

bool HostFileSystem::FindFirst(std::string_view path, std::uint8_t attribute_mask) const {
  const std::optional<std::string> native = Resolve(path);
  struct stat info {};
  if (!native || ::stat(native->c_str(), &info) != 0) return false;
  return !S_ISDIR(info.st_mode) || (attribute_mask & kDirectoryAttribute) != 0;
}

DosError HostFileSystem::ChangeDir(std::string_view path) {
  const std::optional<std::string> native = Resolve(path);
  struct stat info {};
  if (!native || ::stat(native->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return DosError::PathNotFound;
  }
  current_dir_ = *native;
  return DosError::None;
}

}  // namespace platform
