// The real platform on a caller's line for one test: its environment set and put back,
// the platform created as a BBS would start the door, and a folder for the scripts a test
// runs as programs.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/real/real_platform.h"

#include "tests/harness/file_text.h"

namespace line_test {

// KOVI_CONSOLE and KOVI_LINE for one test, put back afterwards.
class LineEnv {
 public:
  explicit LineEnv(const std::string& line) {
    for (const char* name : {"KOVI_CONSOLE", "KOVI_LINE"}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("KOVI_CONSOLE", "none", 1);
    ::setenv("KOVI_LINE", line.c_str(), 1);
  }
  ~LineEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline std::unique_ptr<platform::RealPlatform> Create() {
  char argv0[] = "norvel";
  char* argv[] = {argv0, nullptr};
  auto created = platform::RealPlatform::Create(1, argv, "kovi-test");
  if (auto* refusal = std::get_if<platform::StartRefusal>(&created)) {
    ADD_FAILURE() << refusal->message;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<platform::RealPlatform>>(created));
}

// A temporary folder for scripts a test runs as programs, and the files they write.
class ScriptDir {
 public:
  ScriptDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovi-linefd-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScriptDir() { std::filesystem::remove_all(path_); }
  std::string Script(const std::string& name, const std::string& text) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file) << text;
    ::chmod(file.c_str(), 0755);
    return file;
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Read(const std::string& name) const { return kovi::testing::FileText(File(name)); }

 private:
  std::string path_;
};

}  // namespace line_test
