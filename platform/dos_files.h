// DOS file services on Linux: DOS paths with drive letters and either separator, names
// matched without regard to case (BBS installations copied from DOS carry upper-case
// names), DOS sharing modes emulated with open-file-description locks, find-first, and a
// current directory of the program's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/file_calls.h"

namespace platform {

// The DOS error codes the kit can see.
enum class DosError : std::uint8_t {
  None = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  InvalidAccess = 12,  // an open mode byte with an unknown access or sharing code
  DiskFull = 29,  // reported by writes that could not finish
  ReadFault = 30,
  SharingViolation = 32,
  LockViolation = 33,
};

// The open mode byte as DOS takes it: access in bits 0 to 2, sharing in bits 4 to 6.
namespace open_mode {
inline constexpr std::uint8_t kRead = 0x00;
inline constexpr std::uint8_t kWrite = 0x01;
inline constexpr std::uint8_t kReadWrite = 0x02;
inline constexpr std::uint8_t kCompat = 0x00;
inline constexpr std::uint8_t kDenyAll = 0x10;
inline constexpr std::uint8_t kDenyWrite = 0x20;
inline constexpr std::uint8_t kDenyRead = 0x30;
inline constexpr std::uint8_t kDenyNone = 0x40;
inline constexpr std::uint8_t kAccessMask = 0x07;
inline constexpr std::uint8_t kSharingMask = 0x70;
}  // namespace open_mode

// What a handle may do, as its open asked for. A descriptor may have been opened with more
// rights than this (to take a sharing lock); the handle still refuses the rest.
enum class FileAccess : std::uint8_t { Read, Write, ReadWrite };

struct IoResult {
  std::size_t count = 0;
  DosError error = DosError::None;
};

// An open file. Closing releases its sharing lock. Movable, not copyable.
class DosFile {
 public:
  DosFile() = default;
  // Takes ownership of `fd`, which `calls` reads and writes. An append handle's
  // descriptor was opened with O_APPEND.
  DosFile(int fd, std::string native_path, FileAccess access = FileAccess::ReadWrite,
          FileCalls& calls = LinuxFileCalls(), bool append = false);
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  bool IsOpen() const { return fd_ >= 0; }
  // Reads up to the span's size; a count below it means the end of the file.
  // AccessDenied on a handle opened for writing only.
  IoResult Read(std::span<std::uint8_t> into);
  // Writes the whole span in one write where the system allows (a short write goes on
  // with the rest); DiskFull when the disk takes no more. AccessDenied on a handle opened
  // for reading only. On an append handle a write that cannot finish is taken back, so
  // that no piece of a line stays at the end of a log (count 0 then); should another
  // writer have appended behind the piece meanwhile, the piece stays and count says so.
  IoResult Write(std::span<const std::uint8_t> bytes);
  IoResult Write(std::string_view text);
  // Writes a record in place at `position`, all or nothing: when the write cannot finish,
  // the bytes that were there and the file's size are put back. The count is the number
  // of the new bytes left in the file: all of them, or 0 after an undone failure (more
  // only when even putting back failed). Needs a handle that may read and write.
  IoResult WriteInPlace(std::uint64_t position, std::span<const std::uint8_t> bytes);
  // Cuts the file (or lengthens it with zero bytes) to `size`.
  DosError Truncate(std::uint64_t size);
  DosError Seek(std::uint64_t position);
  // 0 for a closed handle.
  std::uint64_t Position() const;
  std::uint64_t Size() const;
  DosError Close();
  const std::string& NativePath() const { return native_path_; }
  int Descriptor() const { return fd_; }
  FileAccess Access() const { return access_; }

 private:
  IoResult WriteFrom(std::span<const std::uint8_t> bytes);
  void TakeBackAppended(IoResult& result);

  int fd_ = -1;
  std::string native_path_;
  FileAccess access_ = FileAccess::ReadWrite;
  FileCalls* calls_ = &LinuxFileCalls();
  bool append_ = false;
};

struct OpenResult {
  DosFile file;
  DosError error = DosError::None;
  bool ok() const { return error == DosError::None; }
};

class DosFileSystem {
 public:
  using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

  // `current_dir` is a native absolute directory; `env` answers KOVI_DRIVE_<letter>;
  // `calls` are the system calls every file of this object goes through.
  DosFileSystem(std::string current_dir, EnvLookup env, FileCalls& calls = LinuxFileCalls());

  // The Linux path a DOS or native path stands for, without looking at the disk: a
  // leading drive letter (either case) maps through KOVI_DRIVE_<upper-case letter>, "\"
  // and "/" both separate, a relative path is taken against the current directory, "."
  // and ".." are folded. "C:" alone is the mapped directory, and "C:X" (drive-relative)
  // is taken against it too, since a drive has no current directory of its own here;
  // ".." never climbs above a drive's mapped directory, as it never climbs above "C:\".
  // Nothing for a path on a drive that is not mapped (unset, empty or not absolute).
  std::optional<std::string> ToNative(std::string_view path) const;

  // Like ToNative, then each component is matched on disk exactly first, then without
  // regard to case. A component that exists in no case keeps the spelling given, so a
  // file that is created takes the name as the kit spells it.
  std::optional<std::string> Resolve(std::string_view path) const;

  // For a message to the sysop: how a path was taken. For a path on a drive, the drive's
  // mapping ("drive C: is /srv/ra (KOVI_DRIVE_C)") or that the drive is not mapped
  // ("drive C: is not mapped: set KOVI_DRIVE_C"); empty for a native path.
  std::string DriveNote(std::string_view path) const;

  // Opens an existing file with a DOS open mode byte (access and sharing). Sharing is
  // emulated with advisory open-file-description locks on the whole file, so it holds
  // between processes and between two opens of one process alike:
  //   deny-write            shared lock (other readers that deny writing may open too)
  //   deny-all, deny-read   exclusive lock (no other locking open at all)
  //   deny-none, compat     no lock (never conflicts)
  // Two lock kinds cannot express "deny reading, allow writing", so deny-read takes the
  // stricter exclusive lock. A shared lock needs a descriptor open for reading and an
  // exclusive one a descriptor open for writing, so the descriptor may be opened for both;
  // the handle still allows only the access asked for. Where the file does not grant the
  // extra right, it opens as asked with the lock that descriptor can hold (a reader keeps
  // writers out with a shared lock; a writer takes the exclusive one). A conflicting open
  // fails with SharingViolation; a directory gives AccessDenied; a file system without
  // locks opens without them, as DOS did without SHARE.
  OpenResult Open(std::string_view path, std::uint8_t mode);
  // Creates a file or empties an existing one, for reading and writing, no sharing mode.
  // An existing file whose name differs only in case is the one emptied.
  OpenResult Create(std::string_view path);
  // Opens an existing file for appending: every write goes to the end in one piece.
  // With `create_missing`, a file that is not there is made (empty, in the spelling
  // given); one that another process made meanwhile is appended to, never emptied.
  OpenResult OpenAppend(std::string_view path, bool create_missing = false);
  DosError Delete(std::string_view path);
  // find-first: true when a directory entry of that name exists (a name, not a wildcard
  // pattern). With the attribute mask 0x3F every entry counts, directories included;
  // without the directory bit (0x10) directories do not.
  bool FindFirst(std::string_view path, std::uint8_t attribute_mask) const;

  // The current directory (native, absolute, no trailing "/" except the root).
  const std::string& CurrentDir() const { return current_dir_; }
  // Changes this object's current directory (the process's own is left alone);
  // PathNotFound unless the path names an existing directory.
  DosError ChangeDir(std::string_view path);
  // A path expanded to a full path, in the spelling and separators it was given with:
  // relative paths are joined to the current directory (with "." and ".." folded), a
  // drive-relative "C:X" becomes "C:\X", absolute paths stay as they are.
  std::string FullPath(std::string_view path) const;

 private:
  std::string current_dir_;
  EnvLookup env_;
  FileCalls* calls_;
};

}  // namespace platform
