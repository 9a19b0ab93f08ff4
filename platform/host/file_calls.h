// The system calls beneath the DOS file services. The program uses Linux's own; the
// simulated platform wraps them, so that a test can make the disk fill up, a call be
// interrupted, a lock be held elsewhere or a read or write come back short, and see what
// the kit then leaves on disk.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>

namespace platform {

// Each call behaves as the Linux call of that name: a result of -1 sets errno.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t Read(int fd, void* into, std::size_t count) = 0;
  // pread: a read at `offset` that leaves the descriptor's position alone. By default a
  // seek there, Read, and a seek back, so that calls wrapping Read wrap this too.
  virtual ssize_t ReadAt(int fd, void* into, std::size_t count, off_t offset);
  virtual ssize_t Write(int fd, const void* bytes, std::size_t count) = 0;
  // fcntl(fd, F_OFD_SETLK, lock): a whole-file sharing lock, without waiting.
  virtual int Lock(int fd, struct flock& lock) = 0;
  virtual int Truncate(int fd, off_t size) = 0;
  virtual int Unlink(const char* path) = 0;
};

// The calls of the running system. It holds no state.
FileCalls& LinuxFileCalls();

}  // namespace platform
