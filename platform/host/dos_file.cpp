// An open DOS file handle over a Linux descriptor. The sharing lock, if any, belongs to
// the descriptor's open file description and goes away when the descriptor is closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

IoResult HostFile::Read(std::span<std::uint8_t> into) {
  if (!IsOpen()) return {0, DosError::InvalidHandle};
  if (!CanRead(access_)) return {0, DosError::AccessDenied};
  IoResult result;
  while (result.count < into.size()) {
    const ssize_t got = RetryOnEintr(
        [&] { return calls_->Read(fd_, into.data() + result.count, into.size() - result.count); });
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
  IoResult result = WriteFrom(bytes);
  if (append_ && result.error != DosError::None && result.count > 0) TakeBackAppended(result);
  return result;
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
// file is cut back to where the piece began.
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
