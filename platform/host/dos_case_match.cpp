// Case-insensitive lookup of path components, for BBS installations copied from DOS.
#include "platform/host/dos_case_match.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/dos_path.h"

namespace platform {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool EntryExists(const std::string& native_path) {
  struct stat info {};
  return ::lstat(native_path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (!dos_path::EqualsIgnoringCase(candidate, name)) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  return best;
}

std::string MatchOnDisk(const std::vector<std::string>& components) {
  std::string matched;
  bool on_disk = true;  // every component so far exists, so the next may be looked up
  for (const std::string& component : components) {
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
