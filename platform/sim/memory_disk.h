// A disk held in memory for the simulated platform: directories and files by their native
// absolute path ("/bbs/RA/CONFIG.RA"), no permissions, links or special files. Copying a
// disk copies every file's bytes, so a disk laid out once can be put back in full before
// each run by assigning the pristine copy over the used one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// One file: its bytes and the sharing locks the opens of it hold. A handle keeps the file
// it opened, so a file deleted while open stays readable through it, as on Linux.
struct MemoryFileData {
  std::string bytes;
  int shared_locks = 0;
  int exclusive_locks = 0;
};

class MemoryDisk {
 public:
  MemoryDisk();
  MemoryDisk(const MemoryDisk& other);
  MemoryDisk& operator=(const MemoryDisk& other);
  ~MemoryDisk() = default;

  // --- Laying the disk out (paths are native and absolute; parents are made as needed).
  void MakeDirectory(std::string_view native_path);
  void WriteFile(std::string_view native_path, std::string_view bytes);
  // A file's bytes; nothing for a missing file or a directory.
  std::optional<std::string> ReadFile(std::string_view native_path) const;
  // The names in a directory (files and directories), sorted.
  std::vector<std::string> Names(std::string_view directory) const;

  // --- What the file services ask.
  bool IsDirectory(std::string_view native_path) const;
  bool Exists(std::string_view native_path) const;
  std::shared_ptr<MemoryFileData> File(std::string_view native_path) const;
  // A new empty file; its parent must be a directory and the name free.
  std::shared_ptr<MemoryFileData> AddFile(std::string_view native_path);
  // Takes a file's name away (its open handles keep it); false when no file has it.
  bool RemoveFile(std::string_view native_path);
  // The entry of `directory` whose name equals `name` without regard to (ASCII) case,
  // the smallest in byte order when several do.
  std::optional<std::string> FindIgnoringCase(std::string_view directory, std::string_view name) const;

  // What was looked up by name (a DOS path, with what it was taken against, to the native
  // path it stands for), kept as long as the names on the disk stay as they were. A disk
  // put back from another shares the other's answers until a name comes or goes on
  // either, so that the same lookups on the same layout are made once. Hashed: the keys
  // share long starts (what they are taken against), which a sorted map compares again
  // at every step down.
  using Lookups = std::unordered_map<std::string, std::optional<std::string>>;
  Lookups& KnownLookups() const { return *lookups_; }

 private:
  void NamesChanged() { lookups_ = std::make_shared<Lookups>(); }

  std::shared_ptr<Lookups> lookups_ = std::make_shared<Lookups>();
  std::set<std::string, std::less<>> directories_;
  std::map<std::string, std::shared_ptr<MemoryFileData>, std::less<>> files_;
};

// The directory part of a native absolute path ("/" for a name in the root).
std::string ParentOf(std::string_view native_path);

}  // namespace platform
