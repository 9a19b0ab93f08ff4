// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "tests/harness/file_text.h"

namespace kovi::testing {

class TempDir {
 public:
  TempDir() {
    // Kept short: some BBS fields that hold a path take only 60 characters.
    std::string name = "kovi_" + std::to_string(::getpid()) + "_" +
                       std::to_string(std::random_device{}() % 1000000);
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Read(std::string_view name) const { return FileText(path_ / name); }

 private:
  std::filesystem::path path_;
};

}  // namespace kovi::testing
