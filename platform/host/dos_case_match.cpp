// Case-insensitive lookup of path components, for BBS installations copied from DOS.
#include "platform/host/dos_case_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <memory>

#include "platform/dos_path.h"
#include "platform/host/owned_fd.h"
#include "platform/host/retry_eintr.h"

namespace platform {

namespace {

// Directory entries are read this many bytes at a time. opendir's own buffer is 32 KiB,
// and heap pages stay with the process once touched: a small buffer fits in memory the
// heap has already, and a BBS directory of a hundred files still takes a read or two.
constexpr std::size_t kEntryBytes = 2048;

bool EntryExists(const std::string& native_path) {
  struct stat info {};
  return ::lstat(native_path.c_str(), &info) == 0;
}

// The type bits of an entry as lstat sees it; 0 when there is none.
mode_t EntryType(const std::string& native_path) {
  struct stat info {};
  return ::lstat(native_path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

int OpenDirectory(const std::string& directory) {
  return RetryOnEintr([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); });
}

// The type bits a directory entry lists; 0 where the file system does not say.
mode_t ListedType(unsigned char d_type) {
  switch (d_type) {
    case DT_REG: return S_IFREG;
    case DT_DIR: return S_IFDIR;
    case DT_LNK: return S_IFLNK;
    case DT_FIFO: return S_IFIFO;
    case DT_CHR: return S_IFCHR;
    case DT_BLK: return S_IFBLK;
    case DT_SOCK: return S_IFSOCK;
    default: return 0;
  }
}

struct Listed {
  std::string name;
  mode_t type = 0;
};

// FindIgnoringCase over a directory already open.
std::optional<Listed> ListIgnoringCase(int dir, std::string_view name) {
  std::optional<Listed> best;
  // Unfilled: only what the reads write is touched. new[] aligns it for any entry.
  const auto entries = std::make_unique_for_overwrite<char[]>(kEntryBytes);
  char* const bytes = entries.get();
  for (;;) {
    const ssize_t got = RetryOnEintr([&] { return ::getdents64(dir, bytes, kEntryBytes); });
    if (got <= 0) return best;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(bytes + at);
      const std::string_view candidate(entry->d_name);
      if (dos_path::EqualsIgnoringCase(candidate, name) && (!best || candidate < best->name)) {
        best = Listed{std::string(candidate), ListedType(entry->d_type)};
      }
      at += entry->d_reclen;
    }
  }
}

std::string UpperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder == "/" ? std::string() : folder;
  path += '/';
  path += name;
  return path;
}

}  // namespace

std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  const OwnedFd dir(OpenDirectory(directory));
  if (dir.get() < 0) return std::nullopt;
  std::optional<Listed> found = ListIgnoringCase(dir.get(), name);
  if (!found) return std::nullopt;
  return std::move(found->name);
}

std::string MatchOnDisk(const std::vector<std::string>& components) {
  std::string matched;
  bool on_disk = true;  // every component so far exists, so the next may be looked up
  // The usual case is a file whose folder is spelled as on disk: when the folder exists
  // as given, so does every folder above it (its path passes through them), and the walk
  // starts at the last component instead of looking at each folder on the way.
  std::size_t first = 0;
  if (components.size() > 1) {
    std::string folder;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) folder += "/" + components[i];
    if (EntryExists(folder)) {
      matched = std::move(folder);
      first = components.size() - 1;
    }
  }
  for (std::size_t i = first; i < components.size(); ++i) {
    const std::string& component = components[i];
    const std::string parent = matched.empty() ? std::string("/") : matched;
    std::string exact = matched + "/" + component;
    if (on_disk && !EntryExists(exact)) {
      const std::optional<std::string> found = FindIgnoringCase(parent, component);
      on_disk = found.has_value();
      if (found) exact = matched + "/" + *found;
    }
    matched = std::move(exact);
  }
  return matched.empty() ? std::string("/") : matched;
}

PathOnDisk FindOnDisk(const std::vector<std::string>& components) {
  std::string exact = dos_path::JoinNative(components);
  struct stat info {};
  if (::lstat(exact.c_str(), &info) == 0) return {std::move(exact), info.st_mode & S_IFMT};
  // Only a name that is not there (not one behind a folder that cannot be searched) may be
  // told missing without an open's own answer.
  const bool absent = errno == ENOENT;
  if (components.empty()) return {std::move(exact)};
  const std::string folder = dos_path::JoinNative(std::vector<std::string>(components.begin(), components.end() - 1));
  const std::string& name = components.back();
  // A folder that opens exists, and so does every folder above it: the name is looked for
  // there alone. One that does not open is walked to from the top, as MatchOnDisk walks.
  const OwnedFd dir(OpenDirectory(folder));
  if (dir.get() < 0) return {MatchOnDisk(components)};
  if (const std::string upper = UpperCase(name); upper != name) {
    std::string path = InFolder(folder, upper);
    if (const mode_t type = EntryType(path); type != 0) return {std::move(path), type};
  }
  std::optional<Listed> found = ListIgnoringCase(dir.get(), name);
  if (!found) return {std::move(exact), 0, absent};
  // The listed type stands for what a stat would see only in a folder that could be
  // searched, as the exact name's ENOENT shows.
  return {InFolder(folder, found->name), absent ? found->type : mode_t{0}};
}

}  // namespace platform
