// For tests that, run as root, run something as the unprivileged user 65534, so that file
// permissions hold: becoming that user, and a scratch folder it can reach with everything
// it needs in it. The folder lies under the temporary directory (TMPDIR, /tmp by default),
// never in the checkout or the build, whose folders that user may not enter (root's home
// and any `mktemp -d` folder are 0700). Header only.
#pragma once

#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace kovi::testing {

inline constexpr uid_t kUnprivilegedUser = 65534;  // nobody, and its group nogroup

// In a child about to run what the test runs: as root, leaves root's groups and becomes
// the unprivileged user; false when that failed. Anyone else stays who they are.
inline bool BecomeUnprivilegedIfRoot() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedUser) == 0 && ::setuid(kUnprivilegedUser) == 0;
}

// The first folder on the way to `path`, itself included, that others than its owner and
// group cannot enter; empty when they can enter every one.
inline std::string ClosedToOthers(const std::filesystem::path& path) {
  std::filesystem::path way;
  for (const std::filesystem::path& part : std::filesystem::absolute(path)) {
    way /= part;
    struct stat info {};
    if (::stat(way.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return way.string();
  }
  return {};
}

// A fresh folder under the temporary directory that anyone may enter and read (0755),
// removed with everything in it at the end.
class SharedScratch {
 public:
  explicit SharedScratch(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    }
    path_ = pattern;
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
  }
  ~SharedScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  SharedScratch(const SharedScratch&) = delete;
  SharedScratch& operator=(const SharedScratch&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // `program` in the folder under its own name, runnable by anyone: a hard link to it when
  // it is already (no copy of a large binary), else a copy made so; a copy also where no
  // link can be made (the build on another file system).
  std::filesystem::path PlaceProgram(const std::filesystem::path& program) const {
    namespace fs = std::filesystem;
    const fs::path placed = path_ / program.filename();
    constexpr fs::perms kRunnable = fs::perms::others_read | fs::perms::others_exec;
    std::error_code linked = std::make_error_code(std::errc::permission_denied);
    if ((fs::status(program).permissions() & kRunnable) == kRunnable) fs::create_hard_link(program, placed, linked);
    if (linked) {
      fs::copy_file(program, placed);
      fs::permissions(placed, fs::perms(0755));
    }
    return placed;
  }

  // Lets others into everything made in the folder, whatever the umask was: folders
  // entered and listed, files read, and run where their owner may run them. Who may write
  // stays as it was.
  void OpenToOthers() const {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
      if (entry.is_symlink()) continue;
      const fs::perms now = entry.status().permissions();
      fs::perms added = fs::perms::group_read | fs::perms::others_read;
      if (entry.is_directory() || (now & fs::perms::owner_exec) != fs::perms::none) {
        added |= fs::perms::group_exec | fs::perms::others_exec;
      }
      fs::permissions(entry.path(), added, fs::perm_options::add);
    }
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kovi::testing
