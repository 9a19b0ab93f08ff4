// The DOS file services: open with access and sharing codes, create, append, delete,
// find-first and the program's own current directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <cerrno>
#include <utility>

#include "platform/host/dos_errors.h"
#include "platform/host/file_kind.h"
#include "platform/host/host_files.h"
#include "platform/dos_path.h"
#include "platform/host/dos_sharing.h"
#include "platform/host/retry_eintr.h"

namespace platform {

namespace {

constexpr std::uint8_t kDirectoryAttribute = 0x10;
// No open waits (a FIFO without a writer would hold it up for ever); the descriptor is
// made blocking again once it is known to be a regular file.
constexpr int kCommonFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

struct AccessMapping {
  std::uint8_t access_bits;
  FileAccess access;
  int flags;
};

// A plain array, not a std::array deduced from its braces: g++ places that one among
// the writable data, where it takes room in the pages every node keeps to itself.
constexpr AccessMapping kAccessTable[]{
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

// A handle that may write never follows a link at the last component: a link planted in
// place of a log or a node file would lead the write to whatever it names.
int NoFollowFor(FileAccess access) { return access == FileAccess::Read ? 0 : O_NOFOLLOW; }

int OpenNative(FileCalls& calls, const std::string& native_path, int flags, mode_t mode = 0) {
  return RetryOnEintr([&] { return calls.Open(native_path.c_str(), flags | kCommonFlags, mode); });
}

OpenResult Failed(DosError error) { return OpenResult{DosFile(), error}; }

// How a file is to be opened and held.
struct Opening {
  FileAccess access;
  SharingLock lock = SharingLock::None;
  bool append = false;
};

// An open refused for what the entry is: a link at the last component where none is
// followed, or something an open for writing cannot reach without a reader (a FIFO, a
// device) or at all (a directory). Told to the trouble report; nothing for any other
// failure, which its error code tells well enough.
bool RefusedForKind(const std::string& native_path, Opening how, const FileTroubleReport& trouble) {
  struct stat info {};
  const bool looked = NoFollowFor(how.access) != 0 ? ::lstat(native_path.c_str(), &info) == 0
                                                   : ::stat(native_path.c_str(), &info) == 0;
  if (!looked || S_ISREG(info.st_mode)) return false;
  if (trouble) trouble(native_path, KindWords(info.st_mode));
  return true;
}

OpenResult FailedOpen(const std::string& native_path, Opening how, const FileTroubleReport& trouble) {
  const int error_number = errno;
  if (RefusedForKind(native_path, how, trouble)) return Failed(DosError::AccessDenied);
  return Failed(DosErrorFromErrno(error_number, native_path));
}

// Wraps a fresh descriptor: only a regular file is used, a directory no more than on DOS,
// and a FIFO, device or socket never, since reading one may wait for ever.
OpenResult Opened(FileCalls& calls, int fd, const std::string& native_path, Opening how,
                  const std::shared_ptr<FileTroubleReport>& trouble) {
  DosFile file(std::make_unique<HostFile>(fd, native_path, how.access, calls, how.append, trouble));
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Failed(DosErrorFromErrno(errno, native_path));
  if (!S_ISREG(info.st_mode)) {
    if (*trouble) (*trouble)(native_path, KindWords(info.st_mode));
    return Failed(DosError::AccessDenied);
  }
  // A regular file never blocks; the flag goes only so that no later use depends on it.
  // F_SETFL sets every flag it can change at once, and of those the open set only
  // O_NONBLOCK and, for an append, O_APPEND: the rest need not be asked for first.
  ::fcntl(fd, F_SETFL, how.append ? O_APPEND : 0);
  if (const DosError locked = TakeSharingLock(calls, fd, how.lock); locked != DosError::None) {
    return Failed(locked);
  }
  return OpenResult{std::move(file), DosError::None};
}

// The type bits of what a found path names, symbolic links followed: what the look that
// found it learnt where that was no link, else a stat of its own. 0 when nothing is there.
mode_t FollowedType(const PathOnDisk& found) {
  if (found.missing) return 0;
  if (found.entry_type != 0 && !S_ISLNK(found.entry_type)) return found.entry_type;
  struct stat info {};
  return ::stat(found.native.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

}  // namespace

HostFileSystem::HostFileSystem(std::string current_dir, EnvLookup env, FileCalls& calls)
    : current_dir_(dos_path::JoinNative(dos_path::NativeComponents(current_dir))),
      env_(std::move(env)),
      calls_(&calls) {}

void HostFileSystem::SetTroubleReport(FileTroubleReport report) { *trouble_ = std::move(report); }

OpenResult HostFileSystem::Open(std::string_view path, std::uint8_t mode) {
  const AccessMapping* access = AccessFor(mode & open_mode::kAccessMask);
  std::optional<SharingLock> lock = LockForSharing(mode & open_mode::kSharingMask);
  // Bit 7 (not inherited by child programs) holds for every descriptor here anyway.
  if (access == nullptr || !lock) return Failed(DosError::InvalidAccess);
  const std::optional<PathOnDisk> found = Find(path);
  // A name its folder's listing has just shown in no case is not opened to be told so.
  if (!found || found->missing) return Failed(DosError::FileNotFound);
  const std::string& native = found->native;

  const int no_follow = NoFollowFor(access->access);
  int fd = OpenNative(*calls_, native, FlagsForLock(access->flags, *lock) | no_follow);
  if (fd < 0 && (errno == EACCES || errno == EROFS) &&
      FlagsForLock(access->flags, *lock) != access->flags) {
    // Not allowed the extra right the lock needs: open as asked, with the lock that fits.
    lock = LockThatFits(access->flags, *lock);
    fd = OpenNative(*calls_, native, access->flags | no_follow);
  }
  const Opening how{access->access, *lock};
  if (fd < 0) return FailedOpen(native, how, *trouble_);
  return Opened(*calls_, fd, native, how, trouble_);
}

OpenResult HostFileSystem::Create(std::string_view path) {
  const std::optional<std::string> native = Resolve(path);
  if (!native) return Failed(DosError::PathNotFound);
  const Opening how{FileAccess::ReadWrite};
  const int fd = OpenNative(*calls_, *native, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
  if (fd < 0) return FailedOpen(*native, how, *trouble_);
  return Opened(*calls_, fd, *native, how, trouble_);
}

OpenResult HostFileSystem::OpenAppend(std::string_view path, bool create_missing) {
  const std::optional<PathOnDisk> found = Find(path);
  if (!found) return Failed(create_missing ? DosError::PathNotFound : DosError::FileNotFound);
  if (found->missing && !create_missing) return Failed(DosError::FileNotFound);
  const std::string& native = found->native;
  const Opening how{FileAccess::Write, SharingLock::None, true};
  constexpr int kAppend = O_WRONLY | O_APPEND | O_NOFOLLOW;
  const int fd = create_missing ? OpenNative(*calls_, native, kAppend | O_CREAT, 0666)
                                : OpenNative(*calls_, native, kAppend);
  if (fd < 0) return FailedOpen(native, how, *trouble_);
  return Opened(*calls_, fd, native, how, trouble_);
}

DosError HostFileSystem::Delete(std::string_view path) {
  const std::optional<PathOnDisk> found = Find(path);
  if (!found || found->missing) return DosError::FileNotFound;
  const std::string& native = found->native;
  if (RetryOnEintr([&] { return calls_->Unlink(native.c_str()); }) != 0) return DosErrorFromErrno(errno, native);
  return DosError::None;
}

bool HostFileSystem::FindFirst(std::string_view path, std::uint8_t attribute_mask) const {
  const std::optional<PathOnDisk> found = Find(path);
  const mode_t type = found ? FollowedType(*found) : 0;
  if (type == 0) return false;
  return !S_ISDIR(type) || (attribute_mask & kDirectoryAttribute) != 0;
}

DosError HostFileSystem::ChangeDir(std::string_view path) {
  std::optional<PathOnDisk> found = Find(path);
  if (!found || !S_ISDIR(FollowedType(*found))) return DosError::PathNotFound;
  current_dir_ = std::move(found->native);
  return DosError::None;
}

}  // namespace platform
