// The DOS file services as the kit sees them: DOS paths with drive letters and either
// separator, names found without regard to case (BBS installations copied from DOS carry
// upper-case names), DOS open modes with their sharing codes, find-first, and a current
// directory of the program's own. The Linux implementation is platform/host/host_files.h;
// the simulated platform uses it over system calls a test can make fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// What a handle may do, as its open asked for.
enum class FileAccess : std::uint8_t { Read, Write, ReadWrite };

struct IoResult {
  std::size_t count = 0;
  DosError error = DosError::None;
};

// One open file as the file services keep it. Closing (or destroying it) releases its
// sharing lock; once closed, every call answers as for a closed handle.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  virtual bool IsOpen() const = 0;
  virtual IoResult Read(std::span<std::uint8_t> into) = 0;
  // Reads as Read does from `position`, and leaves the handle's position where it was.
  // Here by a seek there and back; a file service with a positioned read of its own does
  // it in one call.
  virtual IoResult ReadAt(std::uint64_t position, std::span<std::uint8_t> into);
  virtual IoResult Write(std::span<const std::uint8_t> bytes) = 0;
  virtual IoResult WriteInPlace(std::uint64_t position, std::span<const std::uint8_t> bytes) = 0;
  virtual DosError Truncate(std::uint64_t size) = 0;
  virtual DosError Seek(std::uint64_t position) = 0;
  virtual std::uint64_t Position() const = 0;
  virtual std::uint64_t Size() const = 0;
  virtual DosError Close() = 0;
  virtual const std::string& NativePath() const = 0;
  virtual FileAccess Access() const = 0;
  // Another handle on the same open file, at the same position, with the same access and
  // lock; none where the file services make none (the machine's own files).
  virtual std::unique_ptr<OpenFile> Duplicate() const { return nullptr; }
};

// An open file handle, or none (default-constructed, or moved from). Destroying it
// closes the file. A copy is another handle on the same file (OpenFile::Duplicate), for
// a saved copy of the state that holds it; copying an open handle the file services
// cannot duplicate throws std::logic_error.
class DosFile {
 public:
  DosFile() = default;
  explicit DosFile(std::unique_ptr<OpenFile> open) : open_(std::move(open)) {}
  DosFile(const DosFile& other) : open_(Duplicated(other)) {}
  DosFile& operator=(const DosFile& other) {
    if (this != &other) open_ = Duplicated(other);
    return *this;
  }
  DosFile(DosFile&&) noexcept = default;
  DosFile& operator=(DosFile&&) noexcept = default;
  ~DosFile() = default;

  bool IsOpen() const { return open_ && open_->IsOpen(); }
  // Reads up to the span's size; a count below it means the end of the file.
  // AccessDenied on a handle opened for writing only.
  IoResult Read(std::span<std::uint8_t> into);
  // Reads as Read does from `position`; the handle's position stays where it was.
  IoResult ReadAt(std::uint64_t position, std::span<std::uint8_t> into);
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
  // The Linux path the file was opened by; empty for no handle.
  std::string NativePath() const;
  FileAccess Access() const;

 private:
  static std::unique_ptr<OpenFile> Duplicated(const DosFile& other);

  std::unique_ptr<OpenFile> open_;
};

struct OpenResult {
  DosFile file;
  DosError error = DosError::None;
  bool ok() const { return error == DosError::None; }
};

// Told of a file the file services would not use for what it is, or could not read: the
// Linux path and why, as words that follow the path ("is a symbolic link", "is a FIFO",
// "is a directory", "is a device", "is a socket", "could not be read: Input/output error").
using FileTroubleReport = std::function<void(const std::string& native_path, const std::string& why)>;

class DosFileSystem {
 public:
  virtual ~DosFileSystem() = default;

  // Where the trouble with a file goes besides its error code; nowhere until set.
  virtual void SetTroubleReport(FileTroubleReport report) = 0;

  // The Linux path a DOS or native path stands for, without looking at the disk: a
  // leading drive letter (either case) maps through KOVI_DRIVE_<upper-case letter>, "\"
  // and "/" both separate, a relative path is taken against the current directory, "."
  // and ".." are folded. "C:" alone is the mapped directory, and "C:X" (drive-relative)
  // is taken against it too, since a drive has no current directory of its own here;
  // ".." never climbs above a drive's mapped directory, as it never climbs above "C:\".
  // Nothing for a path on a drive that is not mapped (unset, empty or not absolute).
  virtual std::optional<std::string> ToNative(std::string_view path) const = 0;

  // Like ToNative, then each component is matched on disk exactly first, then without
  // regard to case. A component that exists in no case keeps the spelling given, so a
  // file that is created takes the name as the kit spells it.
  virtual std::optional<std::string> Resolve(std::string_view path) const = 0;

  // For a message to the sysop: how a path was taken. For a path on a drive, the drive's
  // mapping ("drive C: is /srv/ra (KOVI_DRIVE_C)") or that the drive is not mapped
  // ("drive C: is not mapped: set KOVI_DRIVE_C"); empty for a native path.
  virtual std::string DriveNote(std::string_view path) const = 0;

  // Opens an existing file with a DOS open mode byte (access and sharing). Sharing holds
  // between processes and between two opens of one process alike: deny-write lets other
  // deny-write readers in, deny-all and deny-read keep every other sharing open out, and
  // deny-none and compat never conflict. The handle allows only the access asked for. A
  // conflicting open fails with SharingViolation. Only a regular file opens: a directory,
  // FIFO, device or socket gives AccessDenied (a FIFO without a writer never holds the
  // open up), and so does a symbolic link when the handle may write, so that a planted
  // link never leads a write elsewhere.
  virtual OpenResult Open(std::string_view path, std::uint8_t mode) = 0;
  // Creates a file or empties an existing one, for reading and writing, no sharing mode.
  // An existing file whose name differs only in case is the one emptied. Like an open for
  // writing, it refuses a symbolic link and anything but a regular file.
  virtual OpenResult Create(std::string_view path) = 0;
  // Opens an existing file for appending: every write goes to the end in one piece.
  // With `create_missing`, a file that is not there is made (empty, in the spelling
  // given); one that another process made meanwhile is appended to, never emptied. A
  // symbolic link or anything but a regular file is refused.
  virtual OpenResult OpenAppend(std::string_view path, bool create_missing = false) = 0;
  virtual DosError Delete(std::string_view path) = 0;
  // find-first: true when a directory entry of that name exists (a name, not a wildcard
  // pattern). With the attribute mask 0x3F every entry counts, directories included;
  // without the directory bit (0x10) directories do not.
  virtual bool FindFirst(std::string_view path, std::uint8_t attribute_mask) const = 0;

  // The current directory (native, absolute, no trailing "/" except the root).
  virtual const std::string& CurrentDir() const = 0;
  // Changes this object's current directory (the process's own is left alone);
  // PathNotFound unless the path names an existing directory.
  virtual DosError ChangeDir(std::string_view path) = 0;
  // A path expanded to a full path, in the spelling and separators it was given with:
  // relative paths are joined to the current directory (with "." and ".." folded), a
  // drive-relative "C:X" becomes "C:\X", absolute paths stay as they are.
  virtual std::string FullPath(std::string_view path) const = 0;
};

}  // namespace platform
