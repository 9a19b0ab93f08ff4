/*
 * Hands file operations straight to Linux through one shared object, and gives classes that
 * replace Read a positioned read built on it.
 */
#include "platform/host/file_calls.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

// The position moves until the seek back, so nothing else may use the same open file meanwhile.
ssize_t FileCalls::ReadAt(int fd, void* into, std::size_t count, off_t offset) {
  const off_t was = ::lseek(fd, 0, SEEK_CUR);
  if (was < 0 || ::lseek(fd, offset, SEEK_SET) < 0) return -1;
  const ssize_t got = Read(fd, into, count);
  // The seek back may overwrite errno, which callers read after -1.
  const int error = errno;
  ::lseek(fd, was, SEEK_SET);
  errno = error;
  return got;
}

namespace {

class LinuxCalls final : public FileCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t Read(int fd, void* into, std::size_t count) override { return ::read(fd, into, count); }
  ssize_t ReadAt(int fd, void* into, std::size_t count, off_t offset) override {
    return ::pread(fd, into, count, offset);
  }
  ssize_t Write(int fd, const void* bytes, std::size_t count) override {
    return ::write(fd, bytes, count);
  }
  // A conflicting lock fails at once with EAGAIN or EACCES; HostFile's append does its own
  // waiting.
  int Lock(int fd, struct flock& lock) override { return ::fcntl(fd, F_OFD_SETLK, &lock); }
  int Truncate(int fd, off_t size) override { return ::ftruncate(fd, size); }
  int Unlink(const char* path) override { return ::unlink(path); }
};

}  // namespace

FileCalls& LinuxFileCalls() {
  // Built on first use, so it is ready even before main.
  static LinuxCalls calls;
  return calls;
}

}  // namespace platform
