// The file handle the kit holds: every call goes to the open file behind it, and a
// handle with none behind it answers as a closed one.
#include "platform/dos_files.h"

#include <stdexcept>

namespace platform {

// A null `open_` is answered here with a count of 0. A file that was closed but is still held
// answers for itself.
IoResult DosFile::Read(std::span<std::uint8_t> into) {
  return open_ ? open_->Read(into) : IoResult{0, DosError::InvalidHandle};
}

IoResult OpenFile::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) {
  if (!IsOpen()) return {0, DosError::InvalidHandle};
  // Taken before the seek, which changes what Position returns.
  const std::uint64_t was = Position();
  if (const DosError sought = Seek(position); sought != DosError::None) return {0, sought};
  const IoResult read = Read(into);
  // The seek back runs even after a failed read, so the position is restored either way. The
  // read's own error wins over the seek's. When only the seek back fails, count still tells how
  // many bytes `into` received, although an error is set.
  if (const DosError back = Seek(was); back != DosError::None && read.error == DosError::None) return {read.count, back};
  return read;
}

IoResult DosFile::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) {
  return open_ ? open_->ReadAt(position, into) : IoResult{0, DosError::InvalidHandle};
}

IoResult DosFile::Write(std::span<const std::uint8_t> bytes) {
  return open_ ? open_->Write(bytes) : IoResult{0, DosError::InvalidHandle};
}

IoResult DosFile::Write(std::string_view text) {
  // Views the text's bytes in place, without a terminator, and goes through the span overload.
  return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

IoResult DosFile::WriteInPlace(std::uint64_t position, std::span<const std::uint8_t> bytes) {
  return open_ ? open_->WriteInPlace(position, bytes) : IoResult{0, DosError::InvalidHandle};
}

DosError DosFile::Truncate(std::uint64_t size) {
  return open_ ? open_->Truncate(size) : DosError::InvalidHandle;
}

DosError DosFile::Seek(std::uint64_t position) {
  return open_ ? open_->Seek(position) : DosError::InvalidHandle;
}

std::uint64_t DosFile::Position() const { return open_ ? open_->Position() : 0; }

std::uint64_t DosFile::Size() const { return open_ ? open_->Size() : 0; }

std::unique_ptr<OpenFile> DosFile::Duplicated(const DosFile& other) {
  // A copy of a closed handle holds no file at all, so its NativePath is empty.
  if (!other.IsOpen()) return nullptr;
  std::unique_ptr<OpenFile> copy = other.open_->Duplicate();
  // Thrown before the copy assignment touches its own `open_`, so the target keeps the file it
  // had.
  if (!copy) throw std::logic_error("the handle of " + other.NativePath() + " cannot be duplicated");
  return copy;
}

DosError DosFile::Close() { return open_ ? open_->Close() : DosError::InvalidHandle; }

std::string DosFile::NativePath() const { return open_ ? open_->NativePath() : std::string(); }

// ReadWrite is also the answer for no handle, so only IsOpen tells whether there is a file.
FileAccess DosFile::Access() const { return open_ ? open_->Access() : FileAccess::ReadWrite; }

}  // namespace platform
