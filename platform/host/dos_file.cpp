// An open DOS file handle over a Linux descriptor. The sharing lock, if any, belongs to
// the descriptor's open file description and goes away when the descriptor is closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/host/dos_errors.h"
#include "platform/host/host_files.h"
#include "platform/host/retry_eintr.h"

namespace platform {

namespace {

bool CanRead(FileAccess access) { return access != FileAccess::Write; }
bool CanWrite(FileAccess access) { return access != FileAccess::Read; }

// Another appender holds its lock only for one write: a lock still held after this long
// is kept by something else, and the line goes to the file without it.
constexpr int kAppendLockTries = 1000;
constexpr long kAppendLockPauseNanoseconds = 1'000'000;  // 1 ms, so 1 s in all

// An exclusive lock on the whole file, or its release, without waiting.
int SetWholeFileLock(FileCalls& calls, int fd, short type) {
  struct flock whole_file {};
  whole_file.l_type = type;
  whole_file.l_whence = SEEK_SET;
  whole_file.l_start = 0;
  whole_file.l_len = 0;
  whole_file.l_pid = 0;
  return RetryOnEintr([&] { return calls.Lock(fd, whole_file); });
}

}  // namespace

HostFile::HostFile(int fd, std::string native_path, FileAccess access, FileCalls& calls, bool append,
                   std::shared_ptr<const FileTroubleReport> trouble)
    : fd_(fd),
      native_path_(std::move(native_path)),
      access_(access),
      calls_(&calls),
      append_(append),
      trouble_(std::move(trouble)) {}

HostFile::~HostFile() { Close(); }

IoResult HostFile::Read(std::span<std::uint8_t> into) { return ReadFrom(into, nullptr); }

IoResult HostFile::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) {
  if (IsOpen() && position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return {0, DosError::AccessDenied};
  }
  return ReadFrom(into, &position);
}

// Reads at the descriptor's position, or at `position` without moving it, until the span
// is full or the file ends.
IoResult HostFile::ReadFrom(std::span<std::uint8_t> into, const std::uint64_t* position) {
  if (!IsOpen()) return {0, DosError::InvalidHandle};
  if (!CanRead(access_)) return {0, DosError::AccessDenied};
  IoResult result;
  while (result.count < into.size()) {
    std::uint8_t* const at = into.data() + result.count;
    const std::size_t wanted = into.size() - result.count;
    const ssize_t got = RetryOnEintr([&] {
      return position == nullptr ? calls_->Read(fd_, at, wanted)
                                 : calls_->ReadAt(fd_, at, wanted, static_cast<off_t>(*position + result.count));
    });
    if (got < 0) {
      const int error_number = errno;
      result.error = DosErrorFromErrno(error_number, native_path_);
      if (trouble_ && *trouble_) (*trouble_)(native_path_, "could not be read: " + std::string(std::strerror(error_number)));
      break;
    }
    if (got == 0) break;  // end of file
    result.count += static_cast<std::size_t>(got);
  }
  return result;
}

IoResult HostFile::Write(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return {0, DosError::InvalidHandle};
  if (!CanWrite(access_)) return {0, DosError::AccessDenied};
  return append_ ? Append(bytes) : WriteFrom(bytes);
}

// Every appender holds the file's exclusive lock while it writes and, when the write
// cannot finish, while it takes the piece back: so no other appender's line can land
// between the look at the file's end and the cut, where the cut would take it too.
IoResult HostFile::Append(std::span<const std::uint8_t> bytes) {
  const AppendLock lock = LockForAppend();
  IoResult result = WriteFrom(bytes);
  // Without the lock the file's end may be another's by now: the piece stays.
  if (result.error != DosError::None && result.count > 0 && lock != AppendLock::Busy) TakeBackAppended(result);
  if (lock == AppendLock::Held) SetWholeFileLock(*calls_, fd_, F_UNLCK);
  return result;
}

HostFile::AppendLock HostFile::LockForAppend() {
  for (int tries = 0; tries < kAppendLockTries; ++tries) {
    if (SetWholeFileLock(*calls_, fd_, F_WRLCK) == 0) return AppendLock::Held;
    if (errno != EAGAIN && errno != EACCES) return AppendLock::NoLocks;  // a file system without locks
    const struct timespec pause {0, kAppendLockPauseNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
  return AppendLock::Busy;
}

IoResult HostFile::WriteFrom(std::span<const std::uint8_t> bytes) {
  IoResult result;
  while (result.count < bytes.size()) {
    const ssize_t put = RetryOnEintr(
        [&] { return calls_->Write(fd_, bytes.data() + result.count, bytes.size() - result.count); });
    if (put <= 0) {
      // A write that takes nothing without an error means the disk is full.
      result.error = put < 0 ? DosErrorFromErrno(errno, native_path_) : DosError::DiskFull;
      break;
    }
    result.count += static_cast<std::size_t>(put);
  }
  return result;
}

// The piece of an unfinished append ends the file while nobody appended behind it: the
// file is cut back to where the piece began. Called with the append lock held (or on a
// file system without locks, where nothing better can be done).
void HostFile::TakeBackAppended(IoResult& result) {
  const std::uint64_t end = Position();
  if (end < result.count || Size() != end) return;
  if (Truncate(end - result.count) == DosError::None) result.count = 0;
}

IoResult HostFile::WriteInPlace(std::uint64_t position, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return {0, DosError::InvalidHandle};
  if (!CanRead(access_) || !CanWrite(access_)) return {0, DosError::AccessDenied};
  const std::uint64_t old_size = Size();
  const std::uint64_t covered = old_size > position ? std::min<std::uint64_t>(old_size - position, bytes.size()) : 0;
  std::vector<std::uint8_t> before(static_cast<std::size_t>(covered));
  if (const DosError sought = Seek(position); sought != DosError::None) return {0, sought};
  if (const IoResult read = Read(before); read.error != DosError::None) return {0, read.error};
  if (const DosError sought = Seek(position); sought != DosError::None) return {0, sought};
  IoResult written = WriteFrom(bytes);
  if (written.error == DosError::None) return written;
  // Put back what was there: overwriting bytes the file already holds needs no room.
  const bool restored = Seek(position) == DosError::None && WriteFrom(before).error == DosError::None &&
                        (old_size >= position + bytes.size() || Truncate(old_size) == DosError::None);
  if (restored) written.count = 0;
  return written;
}

DosError HostFile::Truncate(std::uint64_t size) {
  if (!IsOpen()) return DosError::InvalidHandle;
  if (!CanWrite(access_)) return DosError::AccessDenied;
  if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return DosError::AccessDenied;
  if (RetryOnEintr([&] { return calls_->Truncate(fd_, static_cast<off_t>(size)); }) != 0) {
    return DosErrorFromErrno(errno, native_path_);
  }
  return DosError::None;
}

DosError HostFile::Seek(std::uint64_t position) {
  if (!IsOpen()) return DosError::InvalidHandle;
  if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return DosError::AccessDenied;
  }
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    return DosErrorFromErrno(errno, native_path_);
  }
  return DosError::None;
}

std::uint64_t HostFile::Position() const {
  if (!IsOpen()) return 0;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

std::uint64_t HostFile::Size() const {
  struct stat info {};
  if (!IsOpen() || ::fstat(fd_, &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

DosError HostFile::Close() {
  if (!IsOpen()) return DosError::InvalidHandle;
  // close() is not repeated after EINTR: on Linux the descriptor is gone either way.
  const int closed = ::close(std::exchange(fd_, -1));
  if (closed != 0 && errno != EINTR) return DosErrorFromErrno(errno, native_path_);
  return DosError::None;
}

}  // namespace platform
