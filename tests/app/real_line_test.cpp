// The door for a real caller: the program itself, on a BBS made on disk, with the caller
// at the other end of a loopback TCP connection speaking telnet, of its standard streams,
// or of an inherited socket. The caller pages the rules with the cursor keys, answers both
// questions, and the answers arrive in EXITINFO.BBS.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "tests/harness/child_signal.h"
#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/file_text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A single-node BBS with a remote ANSI caller, and the door's sample files.
class RemoteBbs {
 public:
  RemoteBbs() : root_(kovi::testing::FreshPath("norvel-line-")) {
    namespace f = kovi::exit_info;
    kovi::Set(exit_info, f::UserLanguage, 1);
    kovi::Set(exit_info, f::BaudRate, 38400);
    kovi::Set(exit_info, f::UserName, "Line Caller");
    kovi::Set(exit_info, f::UserAttributes, 0x08);
    exit_info[f::UserFlags.offset] = 0x01;  // A1, which accepting the rules clears
    kovi::Set(exit_info, f::UserSecurity, 5);
    kovi::Set(exit_info, f::TimeLimit, 30);
    kovi::Set(exit_info, f::UserScreenLength, 24);
    kovi::Set(exit_info, f::StatusLinePage, 1);
    kovi::testing::WriteBbsOnDisk(root_, KOVI_SOURCE_DIR, fs::path(KOVI_BINARY_DIR) / "norvel", exit_info);
  }
  ~RemoteBbs() { fs::remove_all(root_); }

  // A file of the door's own, beside the program (a screen in place of a sample one).
  void WriteInDoorDirectory(const std::string& name, const std::string& contents) const {
    std::ofstream(root_ / "DOOR" / name, std::ios::binary | std::ios::trunc) << contents;
  }

  // A file the BBS leaves in the directory it starts the door in.
  void WriteInStartDirectory(const std::string& name, const std::string& contents) const {
    std::ofstream(root_ / "RA" / name, std::ios::binary) << contents;
  }

  // Starts the door with the line setting (none when empty); `give` is a descriptor to
  // hand over as `as`, and with no `give`, `as` is a descriptor left closed.
  pid_t Start(const std::string& line, int give = -1, int as = -1) {
    pid_t pid = fork();
    if (pid == 0) {
      if (capture_errors) {
        int errors = open((root_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errors, 2);
        close(errors);
      }
      if (give < 0 && as >= 0) close(as);
      if (give >= 0) {
        if (as == 0) {
          dup2(give, 0);
          dup2(give, 1);
        } else if (give == as) {
          fcntl(give, F_SETFD, 0);  // already in place: only keep it open across exec
        } else {
          dup2(give, as);
        }
      }
      if (as != 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        if (null > 1) close(null);
      }
      if (chdir((root_ / "RA").c_str()) != 0) _exit(126);  // no BBS to start the door in
      if (line.empty()) {
        unsetenv("KOVI_LINE");
      } else {
        setenv("KOVI_LINE", line.c_str(), 1);
      }
      setenv("KOVI_CONSOLE", "none", 1);
      std::string door = (root_ / "DOOR" / "norvel").string();
      execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  std::string Log() const { return kovi::testing::FileText(root_ / "RA" / "RA.LOG"); }

  kovi::ExitInfoImage Result() const {
    kovi::ExitInfoImage image{};
    std::ifstream(root_ / "RA" / "EXITINFO.BBS", std::ios::binary)
        .read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return image;
  }

  std::string Errors() const { return kovi::testing::FileText(root_ / "stderr.txt"); }

  kovi::ExitInfoImage exit_info{};
  bool capture_errors = false;  // the door's standard error goes to Errors()

 private:
  fs::path root_;
};

// How long the caller waits for the door at most: only a hang runs into it.
constexpr auto kPatience = 60s;

// The caller's side of the connection.
class Caller {
 public:
  explicit Caller(int fd) : fd_(fd) {}
  ~Caller() { close(fd_); }
  // Reads until `text` has come after the first `from` bytes, or the door hung up; where
  // it begins, or npos.
  std::size_t WaitFor(const std::string& text, std::size_t from = 0) {
    for (auto give_up = Clock::now() + kPatience; got_.find(text, from) == std::string::npos && Clock::now() < give_up;) {
      if (!ReadSome()) break;
    }
    return got_.find(text, from);
  }
  // Types `keys` and reads until `shown` has come after them; false (a failure noted)
  // when it did not.
  bool Press(const std::string& keys, const std::string& shown) {
    const std::size_t from = got_.size();
    if (!Send(keys)) return false;
    if (WaitFor(shown, from) != std::string::npos) return true;
    ADD_FAILURE() << "\"" << shown << "\" did not come after the keys: " << got_.substr(from);
    return false;
  }
  // Types `keys` on a question, once it waits for them: keys typed while its screen is
  // shown are dropped at the screen's end, after which the door draws its banner.
  bool Answer(const std::string& question, const std::string& keys) {
    const std::size_t at = WaitFor(question);
    if (at == std::string::npos || WaitFor("NORVEL v1.0", at) == std::string::npos) {
      ADD_FAILURE() << "the question \"" << question << "\" did not come up: " << got_;
      return false;
    }
    return Send(keys);
  }
  bool Send(const std::string& keys) {
    const bool sent = write(fd_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    EXPECT_TRUE(sent) << "the door has gone";
    return sent;
  }
  // Reads everything up to the end of the line.
  void ReadToTheEnd() {
    for (auto give_up = Clock::now() + kPatience; Clock::now() < give_up && ReadSome();) {
    }
  }
  const std::string& Got() const { return got_; }

 private:
  // False once the line has ended.
  bool ReadSome() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) return true;
    char buf[4096];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    got_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int fd_;
  std::string got_;
};

int WaitForExit(pid_t pid) {
  for (auto give_up = Clock::now() + kPatience; Clock::now() < give_up;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(20ms);
  }
  kovi::testing::SignalChild(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Texts that show each screen has come: pages 1 to 3 of the sample rules, the bars of
// the rules window, and the two questions.
constexpr const char* kPage1 = "THE RULES OF THE SAMPLE BOARD";
constexpr const char* kPage2 = "4. No illegal material";
constexpr const char* kPage3 = "9. The sysop may read";
constexpr const char* kQuestion1 = "Do you accept the rules";
constexpr const char* kQuestion2 = "Would you like to be hidden";

// Through the three pages of the sample rules with the cursor keys and back, then
// accept, then choose to be hidden. `enter` is how the caller's terminal sends Enter.
// Each key is typed once the door has shown what the one before it did.
void AnswerEverything(Caller& caller, const std::string& enter) {
  ASSERT_NE(caller.WaitFor("Back a page"), std::string::npos) << caller.Got();  // the rules window is up
  const bool answered = caller.Press(enter, kPage2) &&
                        caller.Press("\x1b[B", "Back a page") &&  // the lower bar
                        caller.Press(enter, kPage1) &&             // back to page 1
                        caller.Press("\x1b[A", "Next page") &&    // the upper bar
                        caller.Press(enter, kPage2) &&
                        caller.Press(enter, kPage3) &&             // the last
                        caller.Send(enter) &&                      // closes the rules
                        caller.Answer(kQuestion1, enter) &&        // accept
                        caller.Answer(kQuestion2, "\x1b[B") &&    // the lower bar ...
                        caller.Send(enter);  // ... to be hidden: the lightbar keeps what is typed ahead
  if (answered) caller.ReadToTheEnd();
}

void ExpectAnswersArrived(const RemoteBbs& bbs) {
  kovi::ExitInfoImage after = bbs.Result();
  EXPECT_EQ(after[kovi::exit_info::UserFlags.offset], 0x00);  // START_FLAG A1 cleared
  EXPECT_EQ(kovi::Get(after, kovi::exit_info::UserAttributes2) & 0x08, 0x08);  // hidden
  EXPECT_EQ(kovi::Get(after, kovi::exit_info::UserSecurity), 20);  // HIDDEN_LEVEL
}

TEST(RealLine, TelnetCallerOverLoopbackTcp) {
  int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  listen(server, 1);
  socklen_t len = sizeof addr;
  getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);

  RemoteBbs bbs;
  pid_t door = bbs.Start("tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + ",telnet");
  pollfd p{server, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 60000), 1);  // the door connects at once; only against a hang
  Caller caller(accept(server, nullptr, nullptr));
  close(server);
  // A telnet client's own offers, once the rules window is up; the door answers or
  // refuses them, and none of these bytes may reach the door as keys.
  ASSERT_NE(caller.WaitFor("Back a page"), std::string::npos);
  ASSERT_TRUE(caller.Send("\xff\xfb\x18\xff\xfd\x03\xff\xfb\x1f"));
  AnswerEverything(caller, std::string("\r\0", 2));
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_NE(caller.Got().find("THE RULES OF THE SAMPLE BOARD"), std::string::npos);
  ExpectAnswersArrived(bbs);
}

struct HandOver {
  const char* name;
  const char* line;
  int as;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const HandOver& c, std::ostream* os) { *os << c.name; }

class HandedOverLine : public ::testing::TestWithParam<HandOver> {};

TEST_P(HandedOverLine, CallerAnswersEverything) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  RemoteBbs bbs;
  pid_t door = bbs.Start(GetParam().line, pair[1], GetParam().as);
  close(pair[1]);
  Caller caller(pair[0]);
  AnswerEverything(caller, "\r");
  EXPECT_EQ(WaitForExit(door), 0);
  ExpectAnswersArrived(bbs);
}

INSTANTIATE_TEST_SUITE_P(Ways, HandedOverLine,
                         ::testing::Values(HandOver{"Stdio", "stdio", 0}, HandOver{"InheritedSocket", "fd:3", 3}),
                         [](const auto& p) { return std::string(p.param.name); });

// A BBS that writes DOOR32.SYS with comm type 2 and hands the connected socket over by
// its number: with KOVI_LINE unset the door takes the caller's line from the file.
TEST(RealLine, Door32SysNamesTheInheritedSocket) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  RemoteBbs bbs;
  bbs.WriteInStartDirectory("door32.sys",
                            "2\r\n4\r\n38400\r\nSample BBS 1.0\r\n1\r\nLine Caller\r\nLine\r\n5\r\n30\r\n1\r\n1\r\n");
  pid_t door = bbs.Start("", pair[1], 4);
  close(pair[1]);
  Caller caller(pair[0]);
  // The line speaks telnet: a request for an option the door does not do (timing mark)
  // is refused, and the caller's telnet Enter is one key.
  ASSERT_NE(caller.WaitFor("Back a page"), std::string::npos);
  ASSERT_TRUE(caller.Send("\xff\xfd\x06"));
  AnswerEverything(caller, std::string("\r\0", 2));
  EXPECT_NE(caller.Got().find("\xff\xfc\x06"), std::string::npos);
  EXPECT_EQ(WaitForExit(door), 0);
  ExpectAnswersArrived(bbs);
}

// The introduction screen is shown with a hot key watched, each character after a look
// for keys: a long ANSI screen (colours, moves, line ends) still reaches the caller byte
// for byte, and the door goes on to the rules window after it.
TEST(RealLine, ALongScreenReachesTheCallerAsItIs) {
  std::mt19937 random(7);
  std::string screen = "\x1b[2J\x1b[H";
  while (screen.size() < 300000) {
    screen += "\x1b[" + std::to_string(30 + random() % 8) + "mword" + std::to_string(random() % 1000);
    if (random() % 9 == 0) screen += "\x1b[2C";
    if (random() % 7 == 0) screen += "\r\n";
  }
  screen += "\x1b[0m-- the end of the screen --\r\n";
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  RemoteBbs bbs;
  bbs.WriteInDoorDirectory("norvel.ans", screen);
  pid_t door = bbs.Start("fd:3", pair[1], 3);
  close(pair[1]);
  {
    Caller caller(pair[0]);
    ASSERT_NE(caller.WaitFor("Back a page"), std::string::npos);
    EXPECT_NE(caller.Got().find(screen), std::string::npos);
  }
  EXPECT_EQ(WaitForExit(door), 0);
}

// A BBS that names a descriptor it did not hand over: the door's own descriptors may
// have taken that number since, but the door still finds no line, says so and ends.
TEST(RealLine, ADescriptorNotHandedOverIsNoLine) {
  RemoteBbs bbs;
  bbs.capture_errors = true;
  pid_t door = bbs.Start("fd:3", -1, 3);
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_NE(bbs.Errors().find("KOVI_LINE: fd:3: Bad file descriptor"), std::string::npos) << bbs.Errors();
  EXPECT_NE(bbs.Errors().find("Unable to initialize fossil driver!!"), std::string::npos) << bbs.Errors();
  EXPECT_EQ(bbs.Log().find("Carrier lost."), std::string::npos) << bbs.Log();
}

// A caller who hangs up: the door notices at its next look at the line, logs the carrier
// loss and ends, leaving no process behind, with the answer given so far written back.
TEST(RealLine, CallerHangingUpEndsTheDoor) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  RemoteBbs bbs;
  pid_t door = bbs.Start("fd:3", pair[1], 3);
  close(pair[1]);
  {
    Caller caller(pair[0]);
    ASSERT_NE(caller.WaitFor("Back a page"), std::string::npos);
    ASSERT_TRUE(caller.Send("\r\r\r"));          // through the three pages of rules, typed ahead
    ASSERT_TRUE(caller.Answer(kQuestion1, "\r"));  // accept
    ASSERT_NE(caller.WaitFor(kQuestion2), std::string::npos) << caller.Got();
  }  // the caller closes the connection at question 2
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_NE(bbs.Log().find("Carrier lost."), std::string::npos) << bbs.Log();
  EXPECT_EQ(bbs.Result()[kovi::exit_info::UserFlags.offset], 0x00);  // the accepted rules count
  EXPECT_EQ(kovi::Get(bbs.Result(), kovi::exit_info::UserSecurity), 5);
}

}  // namespace
