// Opening, creating, appending and finding files through the DOS file services, and DOS
// sharing modes between opens of one process and of two processes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>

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

  std::string ReadAll(platform::DosFile& file) {
    std::array<std::uint8_t, 256> buffer{};
    const platform::IoResult got = file.Read(buffer);
    return {buffer.begin(), buffer.begin() + static_cast<long>(got.count)};
  }

  TempDir dir_;
  HostFileSystem files_;
};

TEST_F(DosFiles, OpensTheUpperCaseFileOfADosInstallation) {
  dir_.WriteFile("RA/CONFIG.RA", "config");
  platform::OpenResult opened = files_.Open("C:\\RA\\Config.RA", 0x20);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(ReadAll(opened.file), "config");
  EXPECT_EQ(opened.file.NativePath(), dir_.Sub("RA/CONFIG.RA"));
}

struct OpenErrorCase {
  const char* path;
  std::uint8_t mode;
  DosError error;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const OpenErrorCase& c, std::ostream* os) {
  *os << kovi::testing::CaseLabel(c.path) << "_mode_" << int{c.mode};
}

class OpenErrors : public DosFiles, public ::testing::WithParamInterface<OpenErrorCase> {};

TEST_P(OpenErrors, ReportTheDosError) {
  dir_.WriteFile("RA/CONFIG.RA", "config");
  dir_.MakeDir("Config.Dir");
  EXPECT_EQ(files_.Open(GetParam().path, GetParam().mode).error, GetParam().error)
      << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenErrors,
    ::testing::Values(OpenErrorCase{"RA\\Missing.RA", 0x20, DosError::FileNotFound},
                      OpenErrorCase{"NoDir\\Config.RA", 0x20, DosError::PathNotFound},
                      OpenErrorCase{"RA\\CONFIG.RA\\x", 0x20, DosError::PathNotFound},
                      OpenErrorCase{"Q:\\RA\\Config.RA", 0x20, DosError::FileNotFound},
                      OpenErrorCase{"Config.Dir", 0x20, DosError::AccessDenied},
                      OpenErrorCase{"Config.Dir", 0x00, DosError::AccessDenied},
                      OpenErrorCase{"Config.Dir", 0x12, DosError::AccessDenied},
                      OpenErrorCase{"RA\\CONFIG.RA", 0x03, DosError::InvalidAccess},
                      OpenErrorCase{"RA\\CONFIG.RA", 0x52, DosError::InvalidAccess}),
    kovi::testing::NumberedCaseName());

TEST_F(DosFiles, ReadAccessNeverWritesEvenWhenTheLockNeedsAWritableDescriptor) {
  dir_.WriteFile("EXITINFO.BBS", "record");
  platform::OpenResult opened = files_.Open("ExitInfo.Bbs", 0x10);  // read, deny-all
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.file.Write("junk").error, DosError::AccessDenied);
  EXPECT_EQ(ReadAll(opened.file), "record");
  opened.file.Close();
  EXPECT_EQ(dir_.ReadFile("EXITINFO.BBS"), "record");
}

TEST_F(DosFiles, WriteOnlyHandlesDoNotRead) {
  dir_.WriteFile("LOG", "old");
  platform::OpenResult opened = files_.Open("log", 0x21);  // write, deny-write
  ASSERT_TRUE(opened.ok());
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(opened.file.Read(buffer).error, DosError::AccessDenied);
  EXPECT_EQ(opened.file.Write("new").count, 3u);
}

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

TEST_F(DosFiles, ReadWriteSeekAndSize) {
  platform::OpenResult created = files_.Create("Data.Bin");
  ASSERT_TRUE(created.ok());
  platform::DosFile& file = created.file;
  EXPECT_EQ(file.Write("0123456789").count, 10u);
  EXPECT_EQ(file.Position(), 10u);
  EXPECT_EQ(file.Size(), 10u);
  EXPECT_EQ(file.Seek(4), DosError::None);
  EXPECT_EQ(file.Write("xy").count, 2u);
  EXPECT_EQ(file.Seek(8), DosError::None);
  std::array<std::uint8_t, 5> tail{};
  EXPECT_EQ(file.Read(tail).count, 2u);  // a short count is the end of the file
  EXPECT_EQ(file.Close(), DosError::None);
  EXPECT_EQ(dir_.ReadFile("Data.Bin"), "0123xy6789");
  EXPECT_EQ(file.Write("z").error, DosError::InvalidHandle);
  EXPECT_EQ(file.Close(), DosError::InvalidHandle);
}

// A device is no file: opening one for the kit is refused, whatever the access.
TEST_F(DosFiles, ADeviceIsNotOpenedAsAFile) {
  for (std::uint8_t mode : {0x00, 0x01, 0x02}) {
    EXPECT_EQ(files_.Open("/dev/full", mode).error, DosError::AccessDenied) << int{mode};
  }
  EXPECT_EQ(files_.OpenAppend("/dev/null").error, DosError::AccessDenied);
}

TEST_F(DosFiles, CreateSpellsNewNamesAsGivenAndEmptiesAnExistingCaseVariant) {
  platform::OpenResult fresh = files_.Create("UserDoes.1");
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"UserDoes.1"});

  dir_.WriteFile("NODE2.RA", "old message");
  platform::OpenResult existing = files_.Create("Node2.Ra");
  ASSERT_TRUE(existing.ok());
  EXPECT_EQ(existing.file.Write("new").count, 3u);
  existing.file.Close();
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"NODE2.RA", "UserDoes.1"}));
  EXPECT_EQ(dir_.ReadFile("NODE2.RA"), "new");
}

TEST_F(DosFiles, CreateInAMissingDirectoryFails) {
  EXPECT_EQ(files_.Create("NoDir\\x").error, DosError::PathNotFound);
  EXPECT_EQ(files_.Create("Q:\\x").error, DosError::PathNotFound);
}

TEST_F(DosFiles, DeleteFindsTheFileInAnyCase) {
  dir_.WriteFile("USERDOES.1", "x");
  dir_.MakeDir("Sub");
  EXPECT_EQ(files_.Delete("UserDoes.1"), DosError::None);
  EXPECT_TRUE(dir_.Names() == std::vector<std::string>{"Sub"});
  EXPECT_EQ(files_.Delete("UserDoes.1"), DosError::FileNotFound);
  EXPECT_EQ(files_.Delete("Sub"), DosError::AccessDenied);
}

TEST_F(DosFiles, FindFirstCountsDirectoriesOnlyWithTheDirectoryBit) {
  dir_.MakeDir("Config.RA");
  dir_.WriteFile("MODEM.RA", "m");
  EXPECT_TRUE(files_.FindFirst("Config.RA", 0x3F));
  EXPECT_TRUE(files_.FindFirst("CONFIG.ra", 0x10));
  EXPECT_FALSE(files_.FindFirst("Config.RA", 0x27));
  EXPECT_TRUE(files_.FindFirst("Modem.RA", 0x00));
  EXPECT_TRUE(files_.FindFirst("Modem.RA", 0x3F));
  EXPECT_FALSE(files_.FindFirst("Limits.RA", 0x3F));
  EXPECT_FALSE(files_.FindFirst("Q:\\Config.RA", 0x3F));
  // Found, but a directory cannot be opened as a file.
  EXPECT_EQ(files_.Open("Config.RA", 0x20).error, DosError::AccessDenied);
}

// --- Appending.

TEST_F(DosFiles, AppendNeedsAnExistingFile) {
  EXPECT_EQ(files_.OpenAppend("RA.LOG").error, DosError::FileNotFound);
}

TEST_F(DosFiles, AppendsGoToTheEndWhateverAnotherHandleWrote) {
  dir_.WriteFile("RA.LOG", "start\n");
  platform::OpenResult first = files_.OpenAppend("ra.log");
  platform::OpenResult second = files_.OpenAppend("RA.LOG");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.file.Write("one\n").count, 4u);
  EXPECT_EQ(second.file.Write("two\n").count, 4u);
  EXPECT_EQ(first.file.Write("three\n").count, 6u);
  EXPECT_EQ(dir_.ReadFile("RA.LOG"), "start\none\ntwo\nthree\n");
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
