#include "platform/host/file_calls.h"

#include <unistd.h>

namespace platform {
namespace {

class LinuxCalls final : public FileCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t Read(int fd, void* into, std::size_t count) override { return ::read(fd, into, count); }
  ssize_t Write(int fd, const void* bytes, std::size_t count) override {
    return ::write(fd, bytes, count);
  }
  int Lock(int fd, struct flock& lock) override { return ::fcntl(fd, F_OFD_SETLK, &lock); }
  int Truncate(int fd, off_t size) override { return ::ftruncate(fd, size); }
  int Unlink(const char* path) override { return ::unlink(path); }
};

}  // namespace

FileCalls& LinuxFileCalls() {
  static LinuxCalls calls;
  return calls;
}

}  // namespace platform
