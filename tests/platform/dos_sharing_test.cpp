// DOS sharing modes emulated with open-file-description locks: two processes conflict as
// two DOS programs would. Two opens of one process, on disk and in memory, are in
// both_file_systems_test.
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

// A pipe of one-byte messages between a test and its child process.
class Signals {
 public:
  Signals() {
    if (::pipe(to_parent_) != 0 || ::pipe(to_child_) != 0) ADD_FAILURE() << "pipe";
  }
  ~Signals() {
    for (int fd : {to_parent_[0], to_parent_[1], to_child_[0], to_child_[1]}) ::close(fd);
  }
  void ToParent(char c) { (void)!::write(to_parent_[1], &c, 1); }
  void ToChild(char c) { (void)!::write(to_child_[1], &c, 1); }
  char FromChild() { return Take(to_parent_[0]); }
  char FromParent() { return Take(to_child_[0]); }

 private:
  static char Take(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '?';
  }
  int to_parent_[2] = {-1, -1};
  int to_child_[2] = {-1, -1};
};

TEST(SharingBetweenProcesses, DenyAllInAnotherProcessIsASharingViolationUntilClosed) {
  const TempDir dir;
  dir.WriteFile("EXITINFO.BBS", "record");
  Signals signals;
  const pid_t child = ::fork();
  if (child == 0) {
    HostFileSystem files(dir.str(), EnvOf({}));
    platform::OpenResult held = files.Open("exitinfo.bbs", 0x12);
    signals.ToParent(held.ok() ? 'L' : 'F');  // locked, or failed
    if (signals.FromParent() == 'C') held.file.Close();
    signals.ToParent('R');  // released
    signals.FromParent();   // stay alive until the parent has looked
    ::_exit(0);
  }
  HostFileSystem files(dir.str(), EnvOf({}));
  ASSERT_EQ(signals.FromChild(), 'L');
  EXPECT_EQ(files.Open("EXITINFO.BBS", 0x20).error, DosError::SharingViolation);
  EXPECT_EQ(files.Open("EXITINFO.BBS", 0x12).error, DosError::SharingViolation);
  EXPECT_TRUE(files.Open("EXITINFO.BBS", 0x40).ok());
  signals.ToChild('C');
  ASSERT_EQ(signals.FromChild(), 'R');
  EXPECT_TRUE(files.Open("EXITINFO.BBS", 0x20).ok());  // the child still runs
  signals.ToChild('X');
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
}

TEST(SharingBetweenProcesses, ReadersThatDenyWritingShareTheFile) {
  const TempDir dir;
  dir.WriteFile("CONFIG.RA", "config");
  Signals signals;
  const pid_t child = ::fork();
  if (child == 0) {
    HostFileSystem files(dir.str(), EnvOf({}));
    platform::OpenResult held = files.Open("Config.RA", 0x20);
    signals.ToParent(held.ok() ? 'L' : 'F');
    signals.FromParent();
    ::_exit(0);
  }
  HostFileSystem files(dir.str(), EnvOf({}));
  ASSERT_EQ(signals.FromChild(), 'L');
  EXPECT_TRUE(files.Open("Config.RA", 0x20).ok());
  EXPECT_EQ(files.Open("Config.RA", 0x12).error, DosError::SharingViolation);
  signals.ToChild('X');
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace
