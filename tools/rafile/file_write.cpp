#include "tools/rafile/file_write.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/host/file_kind.h"
#include "platform/host/retry_eintr.h"

namespace rafile {
namespace {

using platform::RetryOnEintr;

constexpr int kNameTries = 100;  // fresh names tried before giving up

// What a failed step leaves: the reason, and the old file as it was.
std::string CannotWrite(const std::string& path, const std::string& reason, bool existed) {
  return "cannot write " + path + ": " + reason + (existed ? "; the file is as it was" : "; nothing was written");
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name nobody uses beside `path`: hidden, with the old name in it so that a sysop who
// finds one left by a machine that went down knows whose it was.
std::string FreshName(const std::string& path, unsigned attempt) {
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != sizeof random) {
    random = (static_cast<std::uint64_t>(::getpid()) << 20) ^ attempt;
  }
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random));
  std::string folder = FolderOf(path);
  if (folder.back() != '/') folder += '/';
  return folder + "." + BaseOf(path) + ".rafile-" + suffix;
}

// The fresh file while it is being written: removed again unless it was renamed.
class FreshFile {
 public:
  explicit FreshFile(platform::FileCalls& calls) : calls_(calls) {}
  ~FreshFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) calls_.Unlink(name_.c_str());
  }
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;

  // Creates it, never through a link and never over anything that is there.
  bool Create(const std::string& path, mode_t mode) {
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
      std::string name = FreshName(path, static_cast<unsigned>(attempt));
      fd_ = RetryOnEintr(
          [&] { return calls_.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); });
      if (fd_ >= 0) {
        name_ = std::move(name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  bool WriteAll(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = RetryOnEintr([&] { return calls_.Write(fd_, bytes.data() + done, bytes.size() - done); });
      if (put < 0) return false;
      if (put == 0) {  // a write that takes nothing without an error: the disk is full
        errno = ENOSPC;
        return false;
      }
      done += static_cast<std::size_t>(put);
    }
    return true;
  }

  // The old file's owner and mode. The owner is set first, since that clears the set-id
  // bits; it is set only where it differs, so that nobody needs a privilege for their own
  // files.
  bool TakeOwnerAndMode(const struct stat& old) {
    struct stat now {};
    if (::fstat(fd_, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      return false;
    }
    return ::fchmod(fd_, old.st_mode & 07777) == 0;
  }

  bool FlushAndClose() {
    if (::fsync(fd_) != 0) return false;
    // close() is not repeated after EINTR: on Linux the descriptor is gone either way.
    const int closed = ::close(std::exchange(fd_, -1));
    return closed == 0 || errno == EINTR;
  }

  bool RenameOver(const std::string& path) {
    if (::rename(name_.c_str(), path.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  platform::FileCalls& calls_;
  int fd_ = -1;
  std::string name_;
};

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The rename is on the disk once the folder is: a failure here changes nothing the user
// can still act on, so it is not reported.
void FlushFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Failure WriteWholeFile(platform::FileCalls& calls, const std::string& path, std::string_view bytes) {
  struct stat old {};
  const bool existed = ::lstat(path.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) return CannotWrite(path, std::strerror(errno), false);
  if (existed && !S_ISREG(old.st_mode)) {
    return CannotWrite(path, "it " + platform::KindWords(old.st_mode) + ", not a regular file", false);
  }
  FreshFile fresh(calls);
  // A file of its own is made as a new file would be (the umask applies); one that takes
  // an old file's place is closed to others until it has that file's mode.
  if (!fresh.Create(path, existed ? 0600 : 0666)) {
    return CannotWrite(path, Reason("cannot make a new file beside it"), existed);
  }
  if (existed && !fresh.TakeOwnerAndMode(old)) {
    return CannotWrite(path, Reason("cannot give the new file the old one's owner and mode"), existed);
  }
  if (!fresh.WriteAll(bytes)) return CannotWrite(path, std::strerror(errno), existed);
  if (!fresh.FlushAndClose()) return CannotWrite(path, std::strerror(errno), existed);
  if (!fresh.RenameOver(path)) return CannotWrite(path, Reason("cannot put the new file in its place"), existed);
  FlushFolder(path);
  return std::nullopt;
}

}  // namespace rafile
