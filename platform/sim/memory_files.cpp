/*
 * Carries out DOS file calls on a disk held in memory. A path is first resolved to a native one,
 * through answers remembered with the disk, then looked up there, and the data found is wrapped in
 * a handle. Handles on one file share its bytes with the disk, but each has its own position. Lock
 * counts live in that shared data: constructing a handle adds its lock and closing takes it off,
 * so the conflict check must come before construction.
 */
#include "platform/sim/memory_files.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/dos_path.h"

namespace platform {

namespace {

constexpr std::uint8_t kDirectoryAttribute = 0x10;
// Linux takes no position or size past the largest off_t.
constexpr std::uint64_t kLargestOffset = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

bool CanRead(FileAccess access) { return access != FileAccess::Write; }
bool CanWrite(FileAccess access) { return access != FileAccess::Read; }

std::optional<FileAccess> AccessFor(std::uint8_t access_bits) {
  switch (access_bits) {
    case open_mode::kRead:
      return FileAccess::Read;
    case open_mode::kWrite:
      return FileAccess::Write;
    case open_mode::kReadWrite:
      return FileAccess::ReadWrite;
    default:
      return std::nullopt;
  }
}

// A shared lock waits for no exclusive one; an exclusive lock for no lock at all.
bool LockConflicts(const MemoryFileData& data, SharingLock wanted) {
  // An open that wants no lock succeeds even while another handle holds an exclusive one. Create
  // and OpenAppend rely on this.
  if (wanted == SharingLock::None) return false;
  if (wanted == SharingLock::Shared) return data.exclusive_locks > 0;
  return data.exclusive_locks > 0 || data.shared_locks > 0;
}

// Calls must come in pairs of +1 and -1 for the same lock; SharingLock::None changes neither
// count.
void CountLock(MemoryFileData& data, SharingLock lock, int change) {
  if (lock == SharingLock::Shared) data.shared_locks += change;
  if (lock == SharingLock::Exclusive) data.exclusive_locks += change;
}

OpenResult Failed(DosError error) { return OpenResult{DosFile(), error}; }

}  // namespace

MemoryFile::MemoryFile(std::shared_ptr<MemoryFileData> data, std::string native_path, FileAccess access,
                       SharingLock lock, bool append)
    : data_(std::move(data)), native_path_(std::move(native_path)), access_(access), lock_(lock), append_(append) {
  // `data` has been moved from by now, so the member is used. It must not be null.
  CountLock(*data_, lock_, +1);
}

// After an explicit Close this second one finds the handle closed and leaves the counts alone, so
// the lock is released once.
MemoryFile::~MemoryFile() { Close(); }

std::unique_ptr<OpenFile> MemoryFile::Duplicate() const {
  if (!IsOpen()) return nullptr;
  // The constructor counts a second lock without a conflict check. Going through Opened would make
  // an exclusive handle conflict with itself.
  auto copy = std::make_unique<MemoryFile>(data_, native_path_, access_, lock_, append_);
  // The copy starts at the same position, and the two move apart from then on.
  copy->position_ = position_;
  return copy;
}

IoResult MemoryFile::Read(std::span<std::uint8_t> into) {
  if (!IsOpen()) return {0, DosError::InvalidHandle};
  if (!CanRead(access_)) return {0, DosError::AccessDenied};
  const std::string& bytes = data_->bytes;
  // A seek, or a truncation through another handle, can leave the position past the end, where the
  // unsigned subtraction below would wrap.
  if (position_ >= bytes.size()) return {};
  // A read near the end is cut short: at position 8 of a 10-byte file, a 4-byte buffer gets 2
  // bytes.
  const std::size_t count = std::min<std::uint64_t>(into.size(), bytes.size() - position_);
  std::memcpy(into.data(), bytes.data() + position_, count);
  position_ += count;
  return {count, DosError::None};
}

void MemoryFile::PutAt(std::uint64_t position, std::span<const std::uint8_t> bytes) {
  std::string& file = data_->bytes;
  // A gap before the new bytes is filled with zeros: 2 bytes put at position 5 of a 3-byte file
  // make it 7 long, with bytes 3 and 4 zero.
  if (file.size() < position + bytes.size()) file.resize(position + bytes.size(), '\0');
  // An empty span may have a null pointer, which memcpy must not be given even for a length of
  // zero.
  if (!bytes.empty()) std::memcpy(file.data() + position, bytes.data(), bytes.size());
  position_ = position + bytes.size();
}

IoResult MemoryFile::Write(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return {0, DosError::InvalidHandle};
  if (!CanWrite(access_)) return {0, DosError::AccessDenied};
  // The end is taken afresh at each write, so an append lands after bytes other handles have
  // added, and an earlier Seek has no effect on it.
  PutAt(append_ ? data_->bytes.size() : position_, bytes);
  return {bytes.size(), DosError::None};
}

IoResult MemoryFile::WriteInPlace(std::uint64_t position, std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return {0, DosError::InvalidHandle};
  // Both rights are needed, so a handle from OpenAppend, which has write access only, is refused
  // here. PutAt also moves the position to the end of the bytes written.
  if (!CanRead(access_) || !CanWrite(access_)) return {0, DosError::AccessDenied};
  if (position > kLargestOffset) return {0, DosError::AccessDenied};
  PutAt(position, bytes);
  return {bytes.size(), DosError::None};
}

DosError MemoryFile::Truncate(std::uint64_t size) {
  if (!IsOpen()) return DosError::InvalidHandle;
  if (!CanWrite(access_) || size > kLargestOffset) return DosError::AccessDenied;
  // This grows a file as well as cutting it. The position stays put, so it may now lie past the
  // end.
  data_->bytes.resize(size, '\0');
  return DosError::None;
}

DosError MemoryFile::Seek(std::uint64_t position) {
  if (!IsOpen()) return DosError::InvalidHandle;
  if (position > kLargestOffset) return DosError::AccessDenied;
  // Seeking past the end changes no bytes; the file grows only when something is written there.
  position_ = position;
  return DosError::None;
}

DosError MemoryFile::Close() {
  if (!IsOpen()) return DosError::InvalidHandle;
  // The lock must be given back before the pointer is dropped, since the count lives in the data.
  // Dropping it also frees the bytes if the file's name is gone and no other handle is left.
  CountLock(*data_, lock_, -1);
  data_.reset();
  return DosError::None;
}

// Only a pointer to the disk is kept, so the disk must outlive this object. Splitting and
// rejoining the directory puts it in the form the path functions build.
MemoryFileSystem::MemoryFileSystem(MemoryDisk& disk, std::string current_dir, dos_path::DriveLookup env)
    : disk_(&disk),
      current_dir_(dos_path::JoinNative(dos_path::NativeComponents(current_dir))),
      env_(std::move(env)) {}

// Works from the text of the path alone and keeps its spelling; unlike Resolve, it does not look
// at the disk.
std::optional<std::string> MemoryFileSystem::ToNative(std::string_view path) const {
  const auto components = dos_path::PathComponents(path, current_dir_, env_);
  if (!components) return std::nullopt;
  return dos_path::JoinNative(*components);
}

// A session looks the same few names up again and again, and every input of a fuzz
// target the same ones on the same layout: each answer is kept with the disk's names,
// under the path and what it is taken against (the drive's mapping or the current
// directory).
std::optional<std::string> MemoryFileSystem::Resolve(std::string_view path) const {
  // The key is made in one buffer: a lookup that is known costs no more than the key.
  std::string key;
  if (const std::optional<char> letter = dos_path::DriveLetter(path)) {
    const char variable[] = {'K', 'O', 'V', 'I', '_', 'D', 'R', 'I', 'V', 'E', '_', *letter};
    // The array has no terminating zero, so the view needs its size: for the letter C it is the 12
    // characters KOVI_DRIVE_C. The mapping is asked for on each call and goes into the key, so a
    // changed mapping cannot meet an old answer.
    const std::optional<std::string> mapped = env_ ? env_(std::string_view(variable, sizeof variable)) : std::nullopt;
    const std::string_view root = mapped ? std::string_view(*mapped) : std::string_view();
    // The 9 is "drive " (6), the letter, the space and the zero byte added below; the 4 in the
    // other branch is "in " and that same byte.
    key.reserve(9 + root.size() + path.size());
    key.append("drive ").append(1, *letter).append(1, ' ').append(root);
  } else {
    key.reserve(4 + current_dir_.size() + path.size());
    key.append("in ").append(current_dir_);
  }
  // The zero byte marks where the base ends. Without it, "bc" in "/a" and "c" in "/ab" would make
  // the same key.
  key += '\0';
  key += path;
  MemoryDisk::Lookups& known = disk_->KnownLookups();
  if (const auto found = known.find(key); found != known.end()) return found->second;
  std::optional<std::string> native = ResolveOnDisk(path);
  // A path that maps to nothing is remembered too, as an empty optional, so finding an entry does
  // not mean there is a native path.
  disk_->KnownLookups().emplace(std::move(key), native);
  return native;
}

// Each component exactly first, then without regard to case; from the first that is
// there in no case on, the spelling given. The longest start of the path that is there as
// spelt is taken at once: each of its components would be matched exactly.
std::optional<std::string> MemoryFileSystem::ResolveOnDisk(std::string_view path) const {
  // Nothing is returned only when the path itself cannot be mapped. A path missing from the disk
  // still gets a native name, which Create needs.
  const auto components = dos_path::PathComponents(path, current_dir_, env_);
  if (!components) return std::nullopt;
  std::string exact = dos_path::JoinNative(*components);
  std::size_t kept = components->size();
  std::size_t kept_length = exact.size();
  // Drops one component at a time from the end, with the "/" before it. If the disk has
  // "/bbs/RA/CONFIG.RA", then "/bbs/ra/config.ra" shrinks from 17 characters to 7 and then 4,
  // leaving "/bbs" and `kept` at 1. The loop below then finds "RA" and "CONFIG.RA".
  while (kept > 0 && !disk_->Exists(std::string_view(exact).substr(0, kept_length))) {
    --kept;
    kept_length -= (*components)[kept].size() + 1;
  }
  if (kept == components->size()) return exact;
  // The root is held as an empty string here, so that adding "/" and a name does not give two
  // slashes; `parent` spells it "/" for the search.
  std::string matched = exact.substr(0, kept_length);
  bool on_disk = true;
  for (std::size_t i = kept; i < components->size(); ++i) {
    const std::string& component = (*components)[i];
    const std::string parent = matched.empty() ? std::string("/") : matched;
    std::string next = matched + "/" + component;
    // The exact name is tried again because a parent whose case was corrected may hold it as
    // spelt. Once a component is missing, nothing can lie beneath it, so the rest is added without
    // searching.
    if (on_disk && !disk_->Exists(next)) {
      const std::optional<std::string> found = disk_->FindIgnoringCase(parent, component);
      on_disk = found.has_value();
      if (found) next = matched + "/" + *found;
    }
    matched = std::move(next);
  }
  return matched.empty() ? std::string("/") : matched;
}

DosError MemoryFileSystem::MissingError(const std::string& native_path) const {
  // A parent that is a file counts as a missing path, just like one that is not there at all.
  return disk_->IsDirectory(ParentOf(native_path)) ? DosError::FileNotFound : DosError::PathNotFound;
}

OpenResult MemoryFileSystem::RefuseDirectory(const std::string& native_path) const {
  // The report is optional; the open is refused either way.
  if (trouble_) trouble_(native_path, "is a directory");
  return Failed(DosError::AccessDenied);
}

OpenResult MemoryFileSystem::Opened(std::shared_ptr<MemoryFileData> data, const std::string& native_path,
                                    FileAccess access, SharingLock lock, bool append) const {
  // A refusal here leaves the lock counts as they were, since no handle has been made yet.
  if (LockConflicts(*data, lock)) return Failed(DosError::SharingViolation);
  return OpenResult{DosFile(std::make_unique<MemoryFile>(std::move(data), native_path, access, lock, append)),
                    DosError::None};
}

OpenResult MemoryFileSystem::Open(std::string_view path, std::uint8_t mode) {
  const std::optional<FileAccess> access = AccessFor(mode & open_mode::kAccessMask);
  const std::optional<SharingLock> lock = LockForSharing(mode & open_mode::kSharingMask);
  // The mode is judged before the path, so a bad mode gives InvalidAccess even for a missing file.
  // Mode bits outside the two masks are ignored.
  if (!access || !lock) return Failed(DosError::InvalidAccess);
  const std::optional<std::string> native = Resolve(path);
  if (!native) return Failed(DosError::FileNotFound);
  // File finds no directories, so without this test a directory would be reported as missing.
  if (disk_->IsDirectory(*native)) return RefuseDirectory(*native);
  std::shared_ptr<MemoryFileData> data = disk_->File(*native);
  if (!data) return Failed(MissingError(*native));
  return Opened(std::move(data), *native, *access, *lock, false);
}

OpenResult MemoryFileSystem::Create(std::string_view path) {
  const std::optional<std::string> native = Resolve(path);
  if (!native) return Failed(DosError::PathNotFound);
  if (disk_->IsDirectory(*native)) return RefuseDirectory(*native);
  std::shared_ptr<MemoryFileData> data = disk_->File(*native);
  if (!data) data = disk_->AddFile(*native);
  // The name was found free just above, so AddFile can fail only because the parent is not a
  // directory.
  if (!data) return Failed(DosError::PathNotFound);
  // An existing file is emptied in place, and handles already open on it see that. Clearing before
  // Opened loses nothing to a refusal, since an open without a lock has no conflicts.
  data->bytes.clear();
  return Opened(std::move(data), *native, FileAccess::ReadWrite, SharingLock::None, false);
}

OpenResult MemoryFileSystem::OpenAppend(std::string_view path, bool create_missing) {
  const std::optional<std::string> native = Resolve(path);
  if (!native) return Failed(create_missing ? DosError::PathNotFound : DosError::FileNotFound);
  if (disk_->IsDirectory(*native)) return RefuseDirectory(*native);
  std::shared_ptr<MemoryFileData> data = disk_->File(*native);
  if (!data && create_missing) data = disk_->AddFile(*native);
  // With `create_missing` set, getting here means the parent is missing, so the error is
  // PathNotFound; otherwise it may be either one.
  if (!data) return Failed(MissingError(*native));
  return Opened(std::move(data), *native, FileAccess::Write, SharingLock::None, true);
}

DosError MemoryFileSystem::Delete(std::string_view path) {
  const std::optional<std::string> native = Resolve(path);
  if (!native) return DosError::FileNotFound;
  if (disk_->IsDirectory(*native)) return DosError::AccessDenied;
  // Locks are not consulted: a file that is open can be deleted, and its handles go on using the
  // data.
  if (!disk_->RemoveFile(*native)) return MissingError(*native);
  return DosError::None;
}

bool MemoryFileSystem::FindFirst(std::string_view path, std::uint8_t attribute_mask) const {
  const std::optional<std::string> native = Resolve(path);
  if (!native || !disk_->Exists(*native)) return false;
  // A file matches whatever the mask says, a directory only when the mask includes the directory
  // bit.
  return !disk_->IsDirectory(*native) || (attribute_mask & kDirectoryAttribute) != 0;
}

DosError MemoryFileSystem::ChangeDir(std::string_view path) {
  const std::optional<std::string> native = Resolve(path);
  if (!native || !disk_->IsDirectory(*native)) return DosError::PathNotFound;
  // The resolved spelling is stored, so the current directory takes the case used on the disk.
  // Remembered lookups can stay, because their keys contain the directory they were made in.
  current_dir_ = *native;
  return DosError::None;
}

}  // namespace platform
