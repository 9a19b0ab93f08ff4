// kovi-view attaches only to a door of a user it trusts: the real door, run by another
// user with its console socket in a sticky folder anyone may write to (as /tmp is), is
// refused at once with whose it is, before the viewer reads or prints anything of it;
// named with --trust-user, the same door is attached to and its screen shown.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/child_signal.h"
#include "tests/harness/file_text.h"
#include "tests/harness/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kovi::testing::FileText;

// Only a hang runs into it, on a loaded machine of two cores as well.
constexpr auto kPatience = 60s;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The exit code stays outside 0 to 255 when the viewer did not exit by itself, so an end by a
// signal matches no expected code.
struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// kovi-view with `args`, its output and errors in files of `dir`.
Outcome RunViewer(const fs::path& dir, const std::vector<std::string>& args) {
  // Files rather than pipes: the viewer cannot block on a full pipe while the test only waits for
  // it. Each run truncates them, so runs one after another can share a folder.
  const fs::path out = dir / "view.out", err = dir / "view.err";
  const std::string program = (fs::path(KOVI_BINARY_DIR) / "tools" / "kovi-view").string();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    // The pointers lead into `program` and `args`, which the child keeps until execv replaces it;
    // execv needs the null at the end.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(out), FileText(err)};
}

TEST(ViewerTrust, AnotherUsersDoorIsRefusedUntilTheSysopTrustsThatUser) {
  // Only root can switch the door to another user. Without that, door and viewer would run as the
  // same user and there would be nothing to refuse.
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the door as another user";
  kovi::testing::SharedScratch scratch("norvel-trust-");
  ASSERT_EQ(kovi::testing::ClosedToOthers(scratch.Path()), "") << "the unprivileged user cannot reach it";
  const fs::path root = scratch.Path() / "bbs";
  kovi::ExitInfoImage exit_info{};
  namespace f = kovi::exit_info;
  kovi::Set(exit_info, f::UserLanguage, 1);
  kovi::Set(exit_info, f::BaudRate, 38400);
  kovi::Set(exit_info, f::UserName, "Trust Caller");
  kovi::Set(exit_info, f::UserAttributes, 0x08);
  kovi::Set(exit_info, f::TimeLimit, 30);
  kovi::Set(exit_info, f::UserScreenLength, 24);
  kovi::testing::WriteBbsOnDisk(root, KOVI_SOURCE_DIR, scratch.PlaceProgram(fs::path(KOVI_BINARY_DIR) / "norvel"),
                                exit_info);
  // The door runs as another user, yet creates its log in RA and writes EXITINFO.BBS back, so both
  // are opened up once they exist.
  scratch.OpenToOthers();
  fs::permissions(root / "RA", fs::perms::all);
  fs::permissions(root / "RA" / "EXITINFO.BBS", fs::perms(0666));
  const fs::path sticky = scratch.Path() / "sticky";
  fs::create_directory(sticky);
  // Set after creation because the umask would trim the mode of a new folder. Everyone may create
  // entries here, but the sticky bit lets only an entry's owner, the folder's owner or root remove
  // them.
  fs::permissions(sticky, fs::perms(01777));
  const std::string path = (sticky / "node1.sock").string();

  int pair[2];
  // Close-on-exec keeps the caller's end out of the door and the viewers. The copies dup2 makes on
  // 0, 1 and 2 do not carry the flag, so the door keeps those.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const int errors = open((scratch.Path() / "door.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const pid_t door = fork();
  if (door == 0) {
    dup2(pair[1], 0);
    dup2(pair[1], 1);
    dup2(errors, 2);
    if (chdir((root / "RA").c_str()) != 0 || !kovi::testing::BecomeUnprivilegedIfRoot()) _exit(126);
    setenv("KOVI_LINE", "stdio", 1);
    setenv("KOVI_CONSOLE", ("socket:" + path).c_str(), 1);
    unsetenv("RA");
    const std::string program = (root / "DOOR" / "norvel").string();
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the test's copy closed, the door's end closes the socket, and the loop below stops on a
  // read of 0 instead of waiting out its patience.
  close(pair[1]);
  close(errors);
  const int caller = pair[0];
  // The caller reads what the door sends until it shows its first page.
  std::string got;
  // The text is gathered because the words may arrive split over two reads.
  for (const auto give_up = Clock::now() + kPatience; !Has(got, "Back a page") && Clock::now() < give_up;) {
    pollfd p{caller, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(caller, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_TRUE(Has(got, "Back a page")) << FileText(scratch.Path() / "door.err");
  ASSERT_TRUE(fs::is_socket(path));

  // A system may have no passwd entry for this user. With the number 65534 and an entry called
  // nobody, the refusal must say "nobody (65534)"; without one, just "65534".
  const passwd* entry = getpwuid(kovi::testing::kUnprivilegedUser);
  const std::string number = std::to_string(kovi::testing::kUnprivilegedUser);
  const std::string name = entry != nullptr ? entry->pw_name : number;
  const std::string user = entry != nullptr ? name + " (" + number + ")" : number;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--snapshot", path}, std::vector<std::string>{path}}) {
    const Outcome refused = RunViewer(scratch.Path(), args);
    EXPECT_EQ(refused.exit_code, 3) << args.size();
    EXPECT_EQ(refused.out, "") << "nothing of the door's is printed";
    // exec keeps the process number, so the one fork returned is the one the viewer must report.
    EXPECT_TRUE(refused.err.starts_with("kovi-view: " + path + " is served by process " + std::to_string(door) +
                                        " of user " + user + ", not by user root (0)"))
        << refused.err;
    EXPECT_TRUE(Has(refused.err, "--trust-user " + name)) << refused.err;
  }

  // The user may be given by name or by number. Both runs use the door that refused the viewer
  // before, so neither a refusal nor a snapshot may end it.
  for (const std::string& trusted : {name, number}) {
    const Outcome shown = RunViewer(scratch.Path(), {"--snapshot", "--trust-user", trusted, path});
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_TRUE(Has(shown.out, "Back a page")) << shown.out;
    EXPECT_TRUE(Has(shown.out, "\ncursor ")) << shown.out;
  }

  kovi::testing::SignalChild(door, SIGTERM);
  int status = -1;
  bool ended = false;
  for (const auto give_up = Clock::now() + kPatience; !ended && Clock::now() < give_up;) {
    char buffer[4096];
    // What the door still sends is drained, so that it cannot block on a full socket while ending.
    while (recv(caller, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    ended = waitpid(door, &status, WNOHANG) == door;
    if (!ended) std::this_thread::sleep_for(20ms);
  }
  close(caller);
  if (!ended) {
    // SIGKILL cannot be held or caught, so the wait without a limit returns.
    kovi::testing::SignalChild(door, SIGKILL);
    waitpid(door, &status, 0);
  }
  EXPECT_TRUE(ended) << "the door did not end on SIGTERM";
  // Checked only after the door has been reaped, when its own clearing up is over.
  EXPECT_FALSE(fs::exists(path)) << "the door removed its socket";
}

}  // namespace
