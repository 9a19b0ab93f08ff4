// The DOS file services on Linux. Sharing modes are emulated with advisory
// open-file-description locks on the whole file, so they hold between processes and
// between two opens of one process alike; every system call goes through a FileCalls, so
// that the simulated platform can make them fail.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/host/dos_case_match.h"
#include "platform/host/file_calls.h"

namespace platform {

// An open file over a Linux descriptor. The descriptor may have been opened with more
// rights than the handle's access (to take a sharing lock); the handle still refuses the
// rest.
class HostFile final : public OpenFile {
 public:
  // Takes ownership of `fd`, which `calls` reads and writes. An append handle's
  // descriptor was opened with O_APPEND. A read that fails is told to `trouble`.
  HostFile(int fd, std::string native_path, FileAccess access = FileAccess::ReadWrite,
           FileCalls& calls = LinuxFileCalls(), bool append = false,
           std::shared_ptr<const FileTroubleReport> trouble = nullptr);
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile() override;

  bool IsOpen() const override { return fd_ >= 0; }
  IoResult Read(std::span<std::uint8_t> into) override;
  // One positioned read (pread), so the descriptor's position is never moved.
  IoResult ReadAt(std::uint64_t position, std::span<std::uint8_t> into) override;
  IoResult Write(std::span<const std::uint8_t> bytes) override;
  IoResult WriteInPlace(std::uint64_t position, std::span<const std::uint8_t> bytes) override;
  DosError Truncate(std::uint64_t size) override;
  DosError Seek(std::uint64_t position) override;
  std::uint64_t Position() const override;
  std::uint64_t Size() const override;
  DosError Close() override;
  const std::string& NativePath() const override { return native_path_; }
  FileAccess Access() const override { return access_; }

 private:
  enum class AppendLock : std::uint8_t { Held, Busy, NoLocks };

  IoResult ReadFrom(std::span<std::uint8_t> into, const std::uint64_t* position);
  IoResult WriteFrom(std::span<const std::uint8_t> bytes);
  IoResult Append(std::span<const std::uint8_t> bytes);
  AppendLock LockForAppend();
  void TakeBackAppended(IoResult& result);

  int fd_ = -1;
  std::string native_path_;
  FileAccess access_ = FileAccess::ReadWrite;
  FileCalls* calls_ = &LinuxFileCalls();
  bool append_ = false;
  std::shared_ptr<const FileTroubleReport> trouble_;
};

class HostFileSystem final : public DosFileSystem {
 public:
  using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

  // `current_dir` is a native absolute directory; `env` answers KOVI_DRIVE_<letter>;
  // `calls` are the system calls every file of this object goes through.
  HostFileSystem(std::string current_dir, EnvLookup env, FileCalls& calls = LinuxFileCalls());

  void SetTroubleReport(FileTroubleReport report) override;

  std::optional<std::string> ToNative(std::string_view path) const override;
  std::optional<std::string> Resolve(std::string_view path) const override;
  std::string DriveNote(std::string_view path) const override;

  // The sharing codes take these locks:
  //   deny-write            shared lock (other readers that deny writing may open too)
  //   deny-all, deny-read   exclusive lock (no other locking open at all)
  //   deny-none, compat     no lock (never conflicts)
  // Two lock kinds cannot express "deny reading, allow writing", so deny-read takes the
  // stricter exclusive lock. A shared lock needs a descriptor open for reading and an
  // exclusive one a descriptor open for writing, so the descriptor may be opened for both.
  // Where the file does not grant the extra right, it opens as asked with the lock that
  // descriptor can hold (a reader keeps writers out with a shared lock; a writer takes the
  // exclusive one). A file system without locks opens without them, as DOS did without
  // SHARE.
  //
  // Every open is made without waiting (O_NONBLOCK, cleared again once the descriptor is
  // known to be a regular file), and one that may write does not follow a symbolic link
  // at the last component (O_NOFOLLOW).
  OpenResult Open(std::string_view path, std::uint8_t mode) override;
  OpenResult Create(std::string_view path) override;
  OpenResult OpenAppend(std::string_view path, bool create_missing = false) override;
  DosError Delete(std::string_view path) override;
  bool FindFirst(std::string_view path, std::uint8_t attribute_mask) const override;

  const std::string& CurrentDir() const override { return current_dir_; }
  DosError ChangeDir(std::string_view path) override;
  std::string FullPath(std::string_view path) const override;

 private:
  // Resolve's answer with what its look at the disk learnt of the last component.
  std::optional<PathOnDisk> Find(std::string_view path) const;

  std::string current_dir_;
  EnvLookup env_;
  FileCalls* calls_;
  std::shared_ptr<FileTroubleReport> trouble_ = std::make_shared<FileTroubleReport>();
};

}  // namespace platform
