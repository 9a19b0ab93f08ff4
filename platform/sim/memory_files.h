// The DOS file services over a MemoryDisk, for runs that must not touch the machine's own
// disk and must cost no system call (the fuzz targets). They answer as the Linux ones do
// for what the kit asks: the same path mapping, names matched exactly first and then
// without regard to case, the same error codes, sharing between the opens of this process,
// appends at the end, seeks and truncation past the end (zero bytes), a file deleted while
// open still readable through its handle, a directory refused with its trouble report.
//
// What memory cannot give: sharing with other processes (no other process sees the disk),
// permissions, symbolic links, FIFOs and devices, a disk that fills up or fails (the
// simulated platform's file faults act on the Linux calls only), and the wait of an append
// for a lock another open of the file holds: the host gives up after a second and writes
// without it, which is what happens here at once, since nothing in one thread can let go
// of the lock meanwhile.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/host/dos_path_mapping.h"
#include "platform/host/dos_sharing.h"
#include "platform/sim/memory_disk.h"

namespace platform {

class MemoryFile final : public OpenFile {
 public:
  MemoryFile(std::shared_ptr<MemoryFileData> data, std::string native_path, FileAccess access, SharingLock lock,
             bool append);
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() override;

  bool IsOpen() const override { return data_ != nullptr; }
  IoResult Read(std::span<std::uint8_t> into) override;
  IoResult Write(std::span<const std::uint8_t> bytes) override;
  IoResult WriteInPlace(std::uint64_t position, std::span<const std::uint8_t> bytes) override;
  DosError Truncate(std::uint64_t size) override;
  DosError Seek(std::uint64_t position) override;
  std::uint64_t Position() const override { return IsOpen() ? position_ : 0; }
  std::uint64_t Size() const override { return IsOpen() ? data_->bytes.size() : 0; }
  DosError Close() override;
  const std::string& NativePath() const override { return native_path_; }
  FileAccess Access() const override { return access_; }
  // The same file's bytes (as they are now and as they are written), with a lock of its
  // own of the same kind.
  std::unique_ptr<OpenFile> Duplicate() const override;

 private:
  void PutAt(std::uint64_t position, std::span<const std::uint8_t> bytes);

  std::shared_ptr<MemoryFileData> data_;
  std::string native_path_;
  FileAccess access_;
  SharingLock lock_;
  bool append_;
  std::uint64_t position_ = 0;
};

class MemoryFileSystem final : public DosFileSystem {
 public:
  // `current_dir` is a native absolute directory; `env` answers KOVI_DRIVE_<letter>.
  MemoryFileSystem(MemoryDisk& disk, std::string current_dir, dos_path::DriveLookup env);

  // Takes the current directory and the trouble report of `other`; the disk and the
  // drive lookup stay this one's.
  void TakeStateOf(const MemoryFileSystem& other) {
    current_dir_ = other.current_dir_;
    trouble_ = other.trouble_;
  }

  void SetTroubleReport(FileTroubleReport report) override { trouble_ = std::move(report); }
  std::optional<std::string> ToNative(std::string_view path) const override;
  std::optional<std::string> Resolve(std::string_view path) const override;
  std::string DriveNote(std::string_view path) const override { return dos_path::DriveNoteFor(path, env_); }
  OpenResult Open(std::string_view path, std::uint8_t mode) override;
  OpenResult Create(std::string_view path) override;
  OpenResult OpenAppend(std::string_view path, bool create_missing = false) override;
  DosError Delete(std::string_view path) override;
  bool FindFirst(std::string_view path, std::uint8_t attribute_mask) const override;
  const std::string& CurrentDir() const override { return current_dir_; }
  DosError ChangeDir(std::string_view path) override;
  std::string FullPath(std::string_view path) const override { return dos_path::FullPathFor(path, current_dir_); }

 private:
  std::optional<std::string> ResolveOnDisk(std::string_view path) const;
  // The error of a name that is neither a file nor a directory: as Linux's ENOENT and
  // ENOTDIR map, by whether its directory is there.
  DosError MissingError(const std::string& native_path) const;
  // A directory where a file was asked for: told to the trouble report, then refused.
  OpenResult RefuseDirectory(const std::string& native_path) const;
  OpenResult Opened(std::shared_ptr<MemoryFileData> data, const std::string& native_path, FileAccess access,
                    SharingLock lock, bool append) const;

  MemoryDisk* disk_;
  std::string current_dir_;
  dos_path::DriveLookup env_;
  FileTroubleReport trouble_;
};

}  // namespace platform
