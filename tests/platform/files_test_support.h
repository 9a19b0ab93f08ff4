// Small helpers for the file-service tests: a temporary directory of the test's own and
// a file system whose drive letters map through a fixed table.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_files.h"

#include "tests/harness/file_text.h"
#include "tests/harness/unprivileged.h"

namespace files_test {

namespace fs = std::filesystem;

// A fresh directory, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kovi-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = fs::path(pattern);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string Sub(const std::string& relative) const { return (path_ / relative).string(); }

  void WriteFile(const std::string& relative, const std::string& content) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& relative) const {
    return kovi::testing::FileText(path_ / relative);
  }
  void MakeDir(const std::string& relative) const { fs::create_directories(path_ / relative); }
  // The names in a directory, sorted.
  std::vector<std::string> Names(const std::string& relative = ".") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_ / relative)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

inline platform::HostFileSystem::EnvLookup EnvOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    const auto found = vars.find(std::string(name));
    if (found == vars.end()) return std::nullopt;
    return found->second;
  };
}

// Runs `body` in a child process and gives its exit code; when this test runs as root,
// the child first becomes the unprivileged user 65534, so that file permissions hold.
inline int RunInChildUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!kovi::testing::BecomeUnprivilegedIfRoot()) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

}  // namespace files_test
