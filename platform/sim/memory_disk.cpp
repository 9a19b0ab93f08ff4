/*
 * Holds a tree as two sorted containers keyed by full native path, so listings and case-blind
 * searches walk both and pick out the direct children. File contents sit behind shared pointers,
 * which lets the disk and open handles work on the same bytes. Adding or removing a single name
 * swaps in a fresh lookup table, while a change of contents leaves the table alone. Assignment
 * brings names and bytes level with another disk first and then shares its table.
 */
#include "platform/sim/memory_disk.h"

#include <algorithm>
#include <utility>

#include "platform/dos_path.h"

namespace platform {

namespace {

// The name after the last "/" when `path` lies directly inside `directory`.
std::optional<std::string_view> ChildName(std::string_view directory, std::string_view path) {
  // The root becomes an empty prefix because its "/" is already the separator: "/" and "/bbs" give
  // "bbs", as "/bbs" and "/bbs/RA" give "RA".
  const std::string_view prefix = directory == "/" ? std::string_view() : directory;
  // The size test comes first, so that the index is in range. The separator test keeps "/bbsx/A"
  // out of "/bbs".
  if (path.size() <= prefix.size() + 1 || !path.starts_with(prefix) || path[prefix.size()] != '/') {
    return std::nullopt;
  }
  const std::string_view name = path.substr(prefix.size() + 1);
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  return name;
}

}  // namespace

std::string ParentOf(std::string_view native_path) {
  const std::size_t slash = native_path.find_last_of('/');
  // A slash at index 0 is the root itself; cutting there would give an empty string, which is no
  // directory's key.
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(native_path.substr(0, slash));
}

MemoryDisk::MemoryDisk() { directories_.insert("/"); }

// The names are equal, so the lookup table can be shared; the file data is cloned, so a write to
// one disk does not show on the other.
MemoryDisk::MemoryDisk(const MemoryDisk& other) : lookups_(other.lookups_), directories_(other.directories_) {
  for (const auto& [path, data] : other.files_) files_.emplace(path, std::make_shared<MemoryFileData>(*data));
}

// A disk is put back over one laid out the same way before every fuzz input: a file of
// the same name that no handle holds any more takes the other's bytes in place, so its
// buffer is reused, not made again. A file a handle still holds is left to the handle.
MemoryDisk& MemoryDisk::operator=(const MemoryDisk& other) {
  if (this == &other) return *this;
  if (directories_ != other.directories_) directories_ = other.directories_;
  auto mine = files_.begin();
  // Both maps are sorted, so one walk merges them. With A and C here and B and C there, A is
  // erased, B is inserted before C, and C is overwritten.
  for (const auto& [path, data] : other.files_) {
    while (mine != files_.end() && mine->first < path) mine = files_.erase(mine);
    if (mine != files_.end() && mine->first == path) {
      if (mine->second.use_count() == 1) *mine->second = *data;
      else mine->second = std::make_shared<MemoryFileData>(*data);
    } else {
      // `mine` is the first entry after `path`, which makes it the right hint. It then points at
      // the new entry, so the step below returns to the one not yet compared.
      mine = files_.emplace_hint(mine, path, std::make_shared<MemoryFileData>(*data));
    }
    ++mine;
  }
  // What remains sorts after the other disk's last name.
  files_.erase(mine, files_.end());
  lookups_ = other.lookups_;
  return *this;
}

void MemoryDisk::MakeDirectory(std::string_view native_path) {
  std::string path;
  for (const std::string& component : dos_path::NativeComponents(native_path)) {
    path += "/" + component;
    // Inserting from the top down keeps every directory's parents present. A path already there
    // keeps its lookups.
    if (directories_.insert(path).second) NamesChanged();
  }
}

void MemoryDisk::WriteFile(std::string_view native_path, std::string_view bytes) {
  // Directories come only with all of theirs above them and never go, so a parent that
  // is there needs nothing made.
  if (const std::string parent = ParentOf(native_path); !IsDirectory(parent)) MakeDirectory(parent);
  // An existing file is rewritten in its own data object, so handles open on it see the new bytes.
  std::shared_ptr<MemoryFileData> file = File(native_path);
  if (!file) file = AddFile(native_path);
  file->bytes.assign(bytes);
}

std::optional<std::string> MemoryDisk::ReadFile(std::string_view native_path) const {
  const std::shared_ptr<MemoryFileData> file = File(native_path);
  if (!file) return std::nullopt;
  return file->bytes;
}

std::vector<std::string> MemoryDisk::Names(std::string_view directory) const {
  std::vector<std::string> names;
  for (const std::string& path : directories_) {
    if (const auto child = ChildName(directory, path)) names.emplace_back(*child);
  }
  for (const auto& entry : files_) {
    if (const auto child = ChildName(directory, entry.first)) names.emplace_back(*child);
  }
  // Directories were added before files, so the joined list is not yet in order.
  std::sort(names.begin(), names.end());
  return names;
}

bool MemoryDisk::IsDirectory(std::string_view native_path) const { return directories_.contains(native_path); }

bool MemoryDisk::Exists(std::string_view native_path) const {
  return IsDirectory(native_path) || files_.contains(native_path);
}

std::shared_ptr<MemoryFileData> MemoryDisk::File(std::string_view native_path) const {
  const auto found = files_.find(native_path);
  return found == files_.end() ? nullptr : found->second;
}

std::shared_ptr<MemoryFileData> MemoryDisk::AddFile(std::string_view native_path) {
  // Unlike WriteFile, this makes no parents; nullptr tells the caller that the parent is missing
  // or the name is taken.
  if (!IsDirectory(ParentOf(native_path)) || Exists(native_path)) return nullptr;
  auto file = std::make_shared<MemoryFileData>();
  files_.emplace(std::string(native_path), file);
  NamesChanged();
  return file;
}

bool MemoryDisk::RemoveFile(std::string_view native_path) {
  const auto found = files_.find(native_path);
  if (found == files_.end()) return false;
  files_.erase(found);
  NamesChanged();
  return true;
}

std::optional<std::string> MemoryDisk::FindIgnoringCase(std::string_view directory, std::string_view name) const {
  std::optional<std::string> best;
  const auto consider = [&](std::string_view path) {
    const std::optional<std::string_view> child = ChildName(directory, path);
    if (!child || !dos_path::EqualsIgnoringCase(*child, name)) return;
    // Directories and files compete for the same best name. With "CONFIG.RA" and "Config.ra" both
    // present, "config.ra" finds "CONFIG.RA", since capitals sort first.
    if (!best || *child < *best) best = std::string(*child);
  };
  for (const std::string& path : directories_) consider(path);
  for (const auto& entry : files_) consider(entry.first);
  return best;
}

}  // namespace platform
