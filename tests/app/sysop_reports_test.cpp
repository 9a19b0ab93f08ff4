// The program itself, as a BBS starts it: a caller on a socket handed over as standard
// input and output, standard error kept in a file as a BBS keeps it in its node log. A
// record that cannot be written back is never an end like any other; a door the BBS
// starts by its bare name finds its own directory through PATH.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/harness/child_signal.h"
#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/file_text.h"
#include "tests/harness/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kovi::testing::FileText;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A single-node BBS with a remote caller, and the door started for that caller. The door
// may run as the unprivileged user (below): the BBS and the program it runs are in a
// folder that user can reach, wherever the build is.
class Node {
 public:
  Node() : scratch_("norvel-reports-"), root_(scratch_.Path()) {
    namespace f = kovi::exit_info;
    kovi::Set(exit_info_, f::UserLanguage, 1);
    kovi::Set(exit_info_, f::BaudRate, 38400);
    kovi::Set(exit_info_, f::UserName, "Report Caller");
    kovi::Set(exit_info_, f::UserAttributes, 0x08);
    kovi::Set(exit_info_, f::TimeLimit, 30);
    kovi::Set(exit_info_, f::UserScreenLength, 24);
    const fs::path door = scratch_.PlaceProgram(fs::path(KOVI_BINARY_DIR) / "norvel");
    kovi::testing::WriteBbsOnDisk(root_, KOVI_SOURCE_DIR, door, exit_info_);
    scratch_.OpenToOthers();
    // It makes its log in RA/ and writes EXITINFO.BBS back.
    fs::permissions(root_ / "RA", fs::perms::all);
    fs::permissions(root_ / "RA" / "EXITINFO.BBS", fs::perms::owner_read | fs::perms::owner_write |
                                                       fs::perms::group_read | fs::perms::group_write |
                                                       fs::perms::others_read | fs::perms::others_write);
  }
  ~Node() {
    if (caller_ >= 0) close(caller_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  const fs::path& Root() const { return root_; }

  // Starts the door as `argv0`, found through `path_env` when that is given; as root the
  // door runs as the unprivileged user 65534, so that file permissions hold.
  void Start(const std::string& argv0, const std::string& path_env = {}) {
    if (geteuid() == 0) {
      ASSERT_EQ(kovi::testing::ClosedToOthers(root_), "")
          << "the unprivileged user cannot reach the temporary directory: set TMPDIR to a folder it can enter";
    }
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int err = open((root_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    pid_ = fork();
    if (pid_ == 0) {
      close(pair[0]);  // the caller's end: only the caller holds it
      dup2(pair[1], 0);
      dup2(pair[1], 1);
      dup2(err, 2);
      close(pair[1]);
      close(err);
      if (chdir((root_ / "RA").c_str()) != 0) _exit(125);
      if (!kovi::testing::BecomeUnprivilegedIfRoot()) _exit(126);
      setenv("KOVI_LINE", "stdio", 1);
      setenv("KOVI_CONSOLE", "none", 1);
      unsetenv("RA");
      if (!path_env.empty()) setenv("PATH", path_env.c_str(), 1);
      execlp(argv0.c_str(), argv0.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pair[1]);
    close(err);
    caller_ = pair[0];
  }

  // Reads what the caller gets until `text` has come, or the door has been quiet long.
  bool CallerWaitsFor(const std::string& text) {
    for (auto give_up = Clock::now() + 60s; !Has(got_, text) && Clock::now() < give_up;) {
      pollfd p{caller_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(caller_, buf, sizeof buf);
      if (n <= 0) return false;
      got_.append(buf, static_cast<std::size_t>(n));
    }
    return Has(got_, text);
  }

  // The caller hangs up and the BBS, seeing it, sends SIGHUP; the door's exit code, -1
  // when it did not end or was never started (a pid of -1 would signal every process).
  int HangUpAndWait() {
    if (pid_ <= 0) return -1;
    close(caller_);
    caller_ = -1;
    kovi::testing::SignalChild(pid_, SIGHUP);
    for (auto give_up = Clock::now() + 60s; Clock::now() < give_up;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  std::string StandardError() const { return FileText(root_ / "stderr.txt"); }
  std::string Log() const { return FileText(root_ / "RA" / "RA.LOG"); }

 private:
  kovi::testing::SharedScratch scratch_;
  fs::path root_;
  kovi::ExitInfoImage exit_info_{};
  pid_t pid_ = -1;
  int caller_ = -1;
  std::string got_;
};

TEST(SysopReports, ReadOnlyExitInfoIsReportedLoggedAndEndsWithTheWriteFailureCode) {
  Node node;
  const fs::path exit_info = node.Root() / "RA" / "EXITINFO.BBS";
  fs::permissions(exit_info, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = FileText(exit_info);
  ASSERT_NO_FATAL_FAILURE(node.Start((node.Root() / "DOOR" / "norvel").string()));
  ASSERT_TRUE(node.CallerWaitsFor("Back a page")) << node.StandardError();

  EXPECT_EQ(node.HangUpAndWait(), 101);
  const std::string err = node.StandardError();
  EXPECT_TRUE(Has(err, "norvel: Error while opening: " + exit_info.string() +
                           " (Write)\nnorvel: Please check this out and run again.\n"))
      << err;
  EXPECT_TRUE(Has(err, "\nnorvel: tried " + exit_info.string() + ": access denied; the file is as it was")) << err;
  const std::string log = node.Log();
  EXPECT_TRUE(Has(log, " Carrier lost.\r\n")) << log;
  EXPECT_TRUE(Has(log, " Error while opening: " + exit_info.string() + " (Write); the caller's changes are lost.\r\n"))
      << log;
  EXPECT_EQ(FileText(exit_info), before);
}

// The BBS execs the door by name; PATH holds the door's directory, where a link to the
// installed program lies. That directory is the door's: its rules and settings are found.
TEST(SysopReports, ADoorStartedByItsBareNameFindsItsDirectoryThroughPath) {
  Node node;
  const std::string path = "/nonexistent:" + (node.Root() / "DOOR").string() + ":/usr/bin:/bin";
  ASSERT_NO_FATAL_FAILURE(node.Start("norvel", path));
  EXPECT_TRUE(node.CallerWaitsFor("THE RULES OF THE SAMPLE BOARD")) << node.StandardError();
  EXPECT_EQ(node.HangUpAndWait(), 0);
  EXPECT_FALSE(Has(node.StandardError(), "norvel.cfg")) << node.StandardError();
  EXPECT_TRUE(Has(node.Log(), " Carrier lost.\r\n"));
  EXPECT_FALSE(Has(node.Log(), "(Write)")) << node.Log();
}

}  // namespace
