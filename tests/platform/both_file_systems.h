// The two file services a session can run on, each over a disk of its own laid out by the
// same calls: the Linux one over a temporary directory and the one in memory. Tests of
// what the kit may count on are typed over both, so that a session (a fuzz target's
// above all) finds the same files in memory as on disk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/host_files.h"
#include "platform/sim/memory_disk.h"
#include "platform/sim/memory_files.h"
#include "tests/platform/files_test_support.h"

namespace files_test {

// Drive C: maps to the disk's root, which is also the current directory.
class HostDisk {
 public:
  HostDisk() : files_(dir_.str(), EnvOf({{"KOVI_DRIVE_C", dir_.str()}})) {}

  void WriteFile(const std::string& relative, const std::string& content) { dir_.WriteFile(relative, content); }
  void MakeDir(const std::string& relative) { dir_.MakeDir(relative); }
  std::string ReadFile(const std::string& relative) const { return dir_.ReadFile(relative); }
  std::vector<std::string> Names(const std::string& relative = ".") const { return dir_.Names(relative); }
  std::string Sub(const std::string& relative) const { return dir_.Sub(relative); }
  platform::DosFileSystem& Files() { return files_; }

 private:
  TempDir dir_;
  platform::HostFileSystem files_;
};

class MemoryDisk {
 public:
  MemoryDisk() : files_(disk_, kRoot, EnvOf({{"KOVI_DRIVE_C", kRoot}})) { disk_.MakeDirectory(kRoot); }

  void WriteFile(const std::string& relative, const std::string& content) { disk_.WriteFile(Sub(relative), content); }
  void MakeDir(const std::string& relative) { disk_.MakeDirectory(Sub(relative)); }
  std::string ReadFile(const std::string& relative) const { return disk_.ReadFile(Sub(relative)).value_or(""); }
  std::vector<std::string> Names(const std::string& relative = ".") const {
    return disk_.Names(relative == "." ? std::string(kRoot) : Sub(relative));
  }
  std::string Sub(const std::string& relative) const { return std::string(kRoot) + "/" + relative; }
  platform::DosFileSystem& Files() { return files_; }

 private:
  static constexpr const char* kRoot = "/memory/bbs";
  platform::MemoryDisk disk_;
  platform::MemoryFileSystem files_;
};

template <typename Disk>
class BothFileSystems : public ::testing::Test {
 protected:
  Disk disk_;
};

struct DiskName {
  template <typename Disk>
  static std::string GetName(int) {
    return std::is_same_v<Disk, HostDisk> ? "OnDisk" : "InMemory";
  }
};

using Disks = ::testing::Types<HostDisk, MemoryDisk>;

}  // namespace files_test
