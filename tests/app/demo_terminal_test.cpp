// The demo as a sysop runs it: the door on the sample BBS in a real (pseudo-)terminal,
// answered with Enter, ending with exit code 0 and the terminal exactly as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <sys/ioctl.h>

#include "kit/session/exit_info.h"

namespace {

using namespace std::chrono_literals;

bool SameTerminal(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class Terminal {
 public:
  explicit Terminal(unsigned short rows = 25, unsigned short cols = 80) {
    winsize size{rows, cols, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "no pty";
  }
  // As a terminal window resized by its user: the program gets SIGWINCH.
  void Resize(unsigned short rows, unsigned short cols) {
    winsize size{rows, cols, 0, 0};
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }
  termios Settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  void Start(const std::string& script, const std::string& build, const std::string& sample) {
    StartOnTerminal([&] {
      unsetenv("KOVI_CONSOLE");
      unsetenv("KOVI_LINE");
      execl("/bin/bash", "bash", script.c_str(), build.c_str(), sample.c_str(), static_cast<char*>(nullptr));
    });
  }
  // The door itself, run by hand in `dir` with nothing of a BBS set up around it.
  void StartDoor(const std::string& door, const std::string& dir) {
    StartOnTerminal([&] {
      if (chdir(dir.c_str()) != 0) _exit(126);
      for (const char* name : {"KOVI_CONSOLE", "KOVI_LINE", "RA", "KOVI_DRIVE_C"}) unsetenv(name);
      execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
    });
  }
  // Enter, again and again, until the door ends (on every page of the rules and on both
  // questions); its exit code, or -1 when it did not end.
  int EnterUntilExit() {
    int code = -1;
    for (int i = 0; i < 20 && code < 0; ++i) {
      Type("\r");
      code = WaitForExit(300ms);
    }
    return code;
  }
  // Reads what the terminal shows until `text` has appeared or the time is up.
  bool ReadUntil(const std::string& text, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left <= 0ms) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      output_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  void Type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // The exit status once the program has ended, -1 when it did not end in time.
  int WaitForExit(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ReadUntil("\x01never", 100ms);  // collect the last frame
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ReadUntil("\x01never", 50ms);
    }
    return -1;
  }
  const std::string& Output() const { return output_; }
  void Signal(int sig) { kill(pid_, sig); }

 private:
  // A child whose controlling terminal is this one, with it as its standard streams;
  // `exec` replaces the child.
  template <typename Exec>
  void StartOnTerminal(Exec exec) {
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      setenv("TERM", "xterm", 1);
      exec();
      _exit(127);
    }
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

TEST(DemoInTerminal, RunsTheSampleBbsAndRestoresTheTerminal) {
  std::filesystem::path sample =
      std::filesystem::temp_directory_path() / ("norvel-demo-" + std::to_string(std::random_device{}()));
  Terminal term;
  termios before = term.Settings();
  term.Start(KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.string());

  ASSERT_TRUE(term.ReadUntil("NORVEL v1.0", 20s)) << term.Output();
  EXPECT_FALSE(SameTerminal(term.Settings(), before)) << "the door should put the terminal in raw mode";
  int code = term.EnterUntilExit();
  EXPECT_EQ(code, 0) << term.Output();
  EXPECT_TRUE(SameTerminal(term.Settings(), before));
  const std::string& out = term.Output();
  auto entered = out.find("\x1b[?1049h");
  auto left = out.rfind("\x1b[?1049l");
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(entered, left);
  // The changed user record went back to the BBS.
  EXPECT_TRUE(std::filesystem::exists(sample / "RA" / "EXITINFO.BBS"));
  std::filesystem::remove_all(sample);
}

// A sysop trying the door by hand where no BBS is: the door stops at once, and its reason
// is still on the terminal afterwards, below the alternate screen it drew on, with the
// places it looked in.
TEST(DoorInTerminal, StoppedAtOnceLeavesItsReasonOnTheTerminal) {
  std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("norvel-nobbs-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(empty);
  Terminal term;
  termios before = term.Settings();
  term.StartDoor(KOVI_BINARY_DIR "/norvel", empty.string());
  EXPECT_EQ(term.WaitForExit(10s), 0) << term.Output();
  EXPECT_TRUE(SameTerminal(term.Settings(), before));
  const std::string& out = term.Output();
  const auto left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos) << out;
  const std::string after = out.substr(left);
  EXPECT_NE(after.find("\u25A0 No BBS system detected, halting !"), std::string::npos) << after;
  EXPECT_NE(after.find("Config.RA: tried " + (empty / "Config.RA").string()), std::string::npos) << after;
  EXPECT_NE(after.find("RA is not set"), std::string::npos) << after;
  std::filesystem::remove_all(empty);
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a command printed on its standard output, and its exit code.
std::string CommandOutput(const std::string& command, int& code) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buf[4096];
  for (std::size_t n; pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  int status = pipe ? pclose(pipe) : -1;
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The names of the fields whose bytes differ between two EXITINFO.BBS images; a numbered
// menu entry counts under the name of its table.
std::set<std::string> ChangedFields(const std::string& a, const std::string& b) {
  std::set<std::string> changed;
  for (const kovi::NamedField& field : kovi::exit_info::kFields) {
    if (a.compare(field.layout.offset, field.layout.width, b, field.layout.offset, field.layout.width) != 0) {
      changed.insert(std::string(field.name));
    }
  }
  return changed;
}

// "rafile diff" of the caller's record before and after the demo shows exactly the fields
// the door changed, each as "Name: OLD -> NEW".
TEST(DemoInTerminal, RafileDiffShowsWhatTheDoorChanged) {
  std::filesystem::path sample =
      std::filesystem::temp_directory_path() / ("norvel-diff-" + std::to_string(std::random_device{}()));
  Terminal term;
  term.Start(KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.string());
  ASSERT_TRUE(term.ReadUntil("NORVEL v1.0", 20s)) << term.Output();
  // The copy the sample script keeps of the record the BBS handed over.
  std::filesystem::path before = sample / "EXITINFO.BEFORE";
  int code = term.EnterUntilExit();
  ASSERT_EQ(code, 0) << term.Output();

  std::filesystem::path after = sample / "RA" / "EXITINFO.BBS";
  int diff_code = -1;
  const std::string command =
      std::string(KOVI_BINARY_DIR "/tools/rafile diff '") + before.string() + "' '" + after.string() + "' exitinfo";
  std::string diff = CommandOutput(command, diff_code);
  EXPECT_EQ(diff_code, 1) << diff;
  std::map<std::string, std::string> shown;
  for (std::size_t at = 0, end; (end = diff.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = diff.substr(at, end - at);
    std::size_t colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << line;
    std::string name = line.substr(0, colon);
    shown[name.substr(0, name.find('.'))] = line.substr(colon + 2);
  }
  std::set<std::string> names;
  for (const auto& [name, change] : shown) names.insert(name);
  EXPECT_EQ(names, ChangedFields(FileBytes(before), FileBytes(after))) << diff;
  // Enter on everything: the rules accepted (START_FLAG A1 cleared), the caller stays
  // visible (NORMAL_FLAG B1 set, NORMAL_LEVEL 20 given).
  EXPECT_EQ(shown["UserFlags"], "A1 -> B1") << diff;
  EXPECT_EQ(shown["UserSecurity"], "10 -> 20") << diff;
  std::filesystem::remove_all(sample);
}

// The door in a terminal one row short of its screen: a notice on the last row instead of
// a silently lost status line, and the whole screen once the window is large enough,
// drawn at once while the door waits for a key.
TEST(DemoInTerminal, ASmallTerminalGetsANoticeAndTheWholeScreenOnceEnlarged) {
  std::filesystem::path sample =
      std::filesystem::temp_directory_path() / ("norvel-small-" + std::to_string(std::random_device{}()));
  Terminal term(24, 80);
  term.Start(KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.string());
  ASSERT_TRUE(term.ReadUntil("Terminal 80x24 is too small: the console needs 80x25", 20s)) << term.Output();
  ASSERT_TRUE(term.ReadUntil("NORVEL v1.0", 20s)) << term.Output();
  term.ReadUntil("\x01never", 500ms);  // the door has drawn its screen and waits
  const std::size_t before = term.Output().size();
  EXPECT_EQ(term.Output().find("\x1b[25"), std::string::npos) << "no row 25 on a terminal of 24";
  term.Resize(25, 80);
  ASSERT_TRUE(term.ReadUntil("\x1b[25", 10s)) << term.Output().substr(before);
  const std::string redrawn = term.Output().substr(before);
  EXPECT_NE(redrawn.find("\x1b[2J"), std::string::npos) << redrawn;
  EXPECT_NE(redrawn.find("NORVEL v1.0"), std::string::npos) << redrawn;
  int code = term.EnterUntilExit();
  EXPECT_EQ(code, 0) << term.Output();
  std::filesystem::remove_all(sample);
}

// The BBS ends a door with SIGTERM, or with SIGHUP when the caller is gone: the session
// end still runs once, writes EXITINFO.BBS back and restores the terminal.
class DoorSignalled : public ::testing::TestWithParam<int> {};

TEST_P(DoorSignalled, EndsThroughTheSessionEnd) {
  std::filesystem::path sample =
      std::filesystem::temp_directory_path() / ("norvel-signal-" + std::to_string(std::random_device{}()));
  Terminal term;
  termios before = term.Settings();
  term.Start(KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.string());
  ASSERT_TRUE(term.ReadUntil("NORVEL v1.0", 20s)) << term.Output();
  auto exit_info = sample / "RA" / "EXITINFO.BBS";
  auto written_before = std::filesystem::last_write_time(exit_info);
  std::this_thread::sleep_for(50ms);
  term.Signal(GetParam());
  EXPECT_EQ(term.WaitForExit(10s), 0) << term.Output();
  EXPECT_TRUE(SameTerminal(term.Settings(), before));
  EXPECT_GT(std::filesystem::last_write_time(exit_info), written_before);
  std::filesystem::remove_all(sample);
}

INSTANTIATE_TEST_SUITE_P(FromTheBbs, DoorSignalled, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& p) { return p.param == SIGTERM ? std::string("Term") : std::string("HangUp"); });

}  // namespace
