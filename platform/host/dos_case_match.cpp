// Case-insensitive lookup of path components, for BBS installations copied from DOS.
#include "platform/host/dos_case_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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

}  // namespace

std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  const OwnedFd dir(RetryOnEintr(
      [&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); }));
  if (dir.get() < 0) return std::nullopt;
  std::optional<std::string> best;
  // Unfilled: only what the reads write is touched. new[] aligns it for any entry.
  const auto entries = std::make_unique_for_overwrite<char[]>(kEntryBytes);
  char* const bytes = entries.get();
  for (;;) {
    const ssize_t got = RetryOnEintr([&] { return ::getdents64(dir.get(), bytes, kEntryBytes); });
    if (got <= 0) return best;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(bytes + at);
      const std::string_view candidate(entry->d_name);
      if (dos_path::EqualsIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
      at += entry->d_reclen;
    }
  }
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

}  // namespace platform
