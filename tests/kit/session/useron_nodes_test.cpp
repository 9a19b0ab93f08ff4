// Two nodes of one system share USERON.BBS without locks: two door processes that rewrite
// their callers' entries many times at once leave each caller's entry with its last
// rewrite and every other byte of the file as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kit/session/door_state.h"
#include "kit/session/drop_files.h"
#include "kit/session/halt.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/bbs_records.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

using testing::RecordFile;
using testing::UserOnEntry;
namespace fs = std::filesystem;

constexpr int kRewrites = 300;

struct Caller {
  const char* name;
  const char* handle;  // the rewrites number it: "<handle> 0" to "<handle> 299"
  const char* city;
};

std::string HandleOf(const Caller& c, int n) { return std::string(c.handle) + " " + std::to_string(n); }

// One door process: finds its caller in USERON.BBS, says it is ready, waits for the
// start, then rewrites the caller's entry again and again. The exit status says how it
// went: 0 done, 2 caller not found, 3 stopped.
int RunNode(const fs::path& root, const Caller& caller, int ready_fd, int go_fd) {
  platform::SimPlatform sim((root / "NODE").string());
  sim.SetEnv("KOVI_DRIVE_C", root.string());
  ResetDoorState(sim);
  Door().SystemDir = "C:\\RA\\";
  Door().WorkDir = (root / "NODE/").string();
  Set(Door().ExitInfo, exit_info::UserName, caller.name);
  Set(Door().ExitInfo, exit_info::UserLocation, caller.city);
  try {
    ReadDorInfo();
    if (Door().UserOnIndex < 0) return 2;
    char byte = 'r';
    if (::write(ready_fd, &byte, 1) != 1 || ::read(go_fd, &byte, 1) != 1) return 3;
    for (int n = 0; n < kRewrites; ++n) {
      Set(Door().ExitInfo, exit_info::UserHandle, HandleOf(caller, n));
      UpdateUserOn();
    }
  } catch (...) {  // a stop of the kit, or anything else: the node did not finish
    return 3;
  }
  return 0;
}

pid_t StartNode(const fs::path& root, const Caller& caller, int ready_fd, int go_fd) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(RunNode(root, caller, ready_fd, go_fd));
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(UserOnNodes, TwoNodesRewriteTheirOwnEntriesOnly) {
  testing::TempDir root;
  fs::create_directories(root.path() / "RA");
  fs::create_directories(root.path() / "NODE");
  const Caller first{"First Caller", "Firsty", "Northtown"};
  const Caller second{"Second Caller", "Secondo", "Southtown"};
  // Their entries lie side by side among others; each rewrite of one ends where the other
  // begins.
  std::string before = RecordFile({UserOnEntry("Someone", 1), UserOnEntry(first.name, 2),
                                   UserOnEntry(second.name, 3), UserOnEntry("Someone Else", 4),
                                   UserOnEntry("Last One", 5)});
  root.Write("RA/USERON.BBS", before);

  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t a = StartNode(root.path(), first, ready[1], go[0]);
  pid_t b = StartNode(root.path(), second, ready[1], go[0]);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  char bytes[2] = {0, 0};
  bool both_ready = ::read(ready[0], bytes, 1) == 1 && ::read(ready[0], bytes + 1, 1) == 1;
  EXPECT_EQ(::write(go[1], "gg", 2), 2);  // both start at once
  EXPECT_EQ(ExitStatus(a), 0);
  EXPECT_EQ(ExitStatus(b), 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  ASSERT_TRUE(both_ready);

  std::string expected = before;
  auto rewrite = [&expected](std::size_t index, const Caller& c) {
    UserOnImage entry = UserOnEntry(c.name, static_cast<std::uint8_t>(index + 1));
    Set(entry, useron_bbs::Handle, HandleOf(c, kRewrites - 1));
    Set(entry, useron_bbs::City, c.city);
    expected.replace(index * kUserOnSize, kUserOnSize, reinterpret_cast<const char*>(entry.data()), kUserOnSize);
  };
  rewrite(1, first);
  rewrite(2, second);
  EXPECT_EQ(root.Read("RA/USERON.BBS"), expected);
}

}  // namespace
}  // namespace kovi
