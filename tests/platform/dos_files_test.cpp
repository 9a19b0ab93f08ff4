// What the Linux file services give beyond the one in memory: permissions, devices and
// appends by two processes. The cases both give are in both_file_systems_test.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>


#include "tests/harness/case_names.h"
#include "platform/host/host_files.h"
#include "tests/platform/files_test_support.h"

namespace {

using files_test::EnvOf;
using files_test::TempDir;
using platform::DosError;
using platform::HostFileSystem;

class DosFiles : public ::testing::Test {
 protected:
  DosFiles() : files_(dir_.str(), EnvOf({{"KOVI_DRIVE_C", dir_.str()}})) {}

  TempDir dir_;
  HostFileSystem files_;
};

TEST_F(DosFiles, PermissionsHoldForUnprivilegedUsers) {
  dir_.WriteFile("ro/CONFIG.RA", "config");
  dir_.WriteFile("ro/SECRET.RA", "secret");
  ::chmod(dir_.Sub("ro").c_str(), 0755);
  ::chmod(dir_.str().c_str(), 0755);
  ::chmod(dir_.Sub("ro/CONFIG.RA").c_str(), 0444);
  ::chmod(dir_.Sub("ro/SECRET.RA").c_str(), 0000);
  const int failed_step = files_test::RunInChildUnprivileged([&] {
    HostFileSystem files(dir_.Sub("ro"), EnvOf({}));
    platform::OpenResult deny_all = files.Open("Config.RA", 0x10);  // lock falls back
    if (!deny_all.ok()) return 1;
    if (deny_all.file.Write("x").error != DosError::AccessDenied) return 2;
    if (files.Open("Config.RA", 0x12).error != DosError::AccessDenied) return 3;
    if (files.Open("Secret.RA", 0x20).error != DosError::AccessDenied) return 4;
    if (files.Create("New.Txt").error != DosError::AccessDenied) return 5;
    return 0;
  });
  EXPECT_EQ(failed_step, 0);
}

// A folder that may be searched but not listed gives its names only as spelt on disk; one
// that may be listed but not searched shows its names, yet none of them opens or counts as
// found, and a name it does not hold is refused as any open there is, not told missing.
TEST_F(DosFiles, FoldersThatCannotBeListedOrSearchedAnswerAsTheirPermissionsSay) {
  dir_.WriteFile("search/CONFIG.RA", "config");
  dir_.WriteFile("list/CONFIG.RA", "config");
  ::chmod(dir_.str().c_str(), 0755);
  ::chmod(dir_.Sub("search").c_str(), 0111);
  ::chmod(dir_.Sub("list").c_str(), 0444);
  const int failed_step = files_test::RunInChildUnprivileged([&] {
    HostFileSystem files(dir_.str(), EnvOf({}));
    if (!files.Open("search/CONFIG.RA", 0x20).ok()) return 1;
    if (files.Open("search/Config.RA", 0x20).error != DosError::FileNotFound) return 2;
    if (files.Resolve("search/Config.RA") != dir_.Sub("search/Config.RA")) return 3;
    if (files.FindFirst("search/Config.RA", 0x3F)) return 4;
    if (files.Resolve("list/Config.RA") != dir_.Sub("list/CONFIG.RA")) return 5;
    if (files.Open("list/Config.RA", 0x20).error != DosError::AccessDenied) return 6;
    if (files.Open("list/Missing.RA", 0x20).error != DosError::AccessDenied) return 7;
    if (files.FindFirst("list/Config.RA", 0x3F)) return 8;
    if (files.ChangeDir("list") != DosError::None || files.ChangeDir("Config.RA") != DosError::PathNotFound) return 9;
    return 0;
  });
  ::chmod(dir_.Sub("search").c_str(), 0755);
  ::chmod(dir_.Sub("list").c_str(), 0755);
  EXPECT_EQ(failed_step, 0);
}

// find-first and a change of directory follow a symbolic link to what it names, however
// the name is spelt; a link that leads nowhere is not found.
TEST_F(DosFiles, FindFirstAndChangeDirFollowSymbolicLinks) {
  dir_.WriteFile("CONFIG.RA", "config");
  dir_.MakeDir("NODE1");
  ASSERT_EQ(::symlink("CONFIG.RA", dir_.Sub("LINK.RA").c_str()), 0);
  ASSERT_EQ(::symlink("NODE1", dir_.Sub("NODELINK").c_str()), 0);
  ASSERT_EQ(::symlink("GONE.RA", dir_.Sub("DANGLING.RA").c_str()), 0);
  for (const char* spelt : {"LINK.RA", "Link.Ra"}) {
    EXPECT_TRUE(files_.FindFirst(spelt, 0x27)) << spelt;
  }
  for (const char* spelt : {"NODELINK", "NodeLink"}) {
    EXPECT_FALSE(files_.FindFirst(spelt, 0x27)) << spelt;
    EXPECT_TRUE(files_.FindFirst(spelt, 0x10)) << spelt;
  }
  for (const char* spelt : {"DANGLING.RA", "Dangling.Ra"}) {
    EXPECT_FALSE(files_.FindFirst(spelt, 0x3F)) << spelt;
    EXPECT_EQ(files_.Open(spelt, 0x20).error, DosError::FileNotFound) << spelt;
    EXPECT_EQ(files_.ChangeDir(spelt), DosError::PathNotFound) << spelt;
  }
  EXPECT_EQ(files_.ChangeDir("NodeLink"), DosError::None);
  EXPECT_EQ(files_.CurrentDir(), dir_.Sub("NODELINK"));
}

// A device is no file: opening one for the kit is refused, whatever the access.
TEST_F(DosFiles, ADeviceIsNotOpenedAsAFile) {
  for (std::uint8_t mode : {0x00, 0x01, 0x02}) {
    EXPECT_EQ(files_.Open("/dev/full", mode).error, DosError::AccessDenied) << int{mode};
  }
  EXPECT_EQ(files_.OpenAppend("/dev/null").error, DosError::AccessDenied);
}

TEST_F(DosFiles, LinesAppendedByTwoProcessesNeverInterleave) {
  dir_.WriteFile("RA.LOG", "");
  constexpr int kLines = 300;
  const std::string path = dir_.Sub("RA.LOG");
  auto append_lines = [&](char mark) {
    HostFileSystem files(dir_.str(), EnvOf({}));
    const std::string line = std::string(199, mark) + "\n";
    for (int i = 0; i < kLines; ++i) {
      platform::OpenResult log = files.OpenAppend("ra.log");
      if (!log.ok() || log.file.Write(line).count != line.size()) return 1;
    }
    return 0;
  };
  const pid_t child = ::fork();
  if (child == 0) ::_exit(append_lines('b'));
  EXPECT_EQ(append_lines('a'), 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string log = dir_.ReadFile("RA.LOG");
  ASSERT_EQ(log.size(), 2u * kLines * 200u);
  for (std::size_t at = 0; at < log.size(); at += 200) {
    const std::string line = log.substr(at, 200);
    EXPECT_TRUE(line == std::string(199, 'a') + "\n" || line == std::string(199, 'b') + "\n")
        << "line at " << at;
  }
}

}  // namespace
