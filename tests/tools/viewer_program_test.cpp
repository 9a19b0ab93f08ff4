// kovi-view as the sysop runs it, attached to a console server of the test's own (the
// same user, so trusted) that sends what a hostile server or a program run on the door's
// pseudo-terminal could: frames of every byte, program output full of escape sequences,
// a refusal with escapes in it. The viewer runs on a pseudo-terminal (or, for a snapshot,
// with its output in a pipe), and all it writes there is checked byte by byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/real/console_frame.h"
#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/child_signal.h"
#include "tests/harness/terminal_bytes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kovi::testing::ForeignTerminalBytes;

// Only a hang runs into it, on a loaded machine of two cores as well.
constexpr auto kPatience = std::chrono::seconds(60);

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

std::string Viewer() { return (fs::path(KOVI_BINARY_DIR) / "tools" / "kovi-view").string(); }

// A frame whose cells hold `text` from the top left, then every byte value with every
// attribute.
std::string HostileFrame(const std::string& text) {
  platform::ConsoleFrame frame;
  for (std::size_t i = 0; i < platform::ConsoleGrid::kBytes / 2; ++i) {
    frame.cells[i * 2] = static_cast<std::uint8_t>(i < text.size() ? text[i] : i);
    frame.cells[i * 2 + 1] = static_cast<std::uint8_t>(i < text.size() ? 0x07 : i * 13);
  }
  return frame.Encode();
}

// A console socket served by the test: it listens at a fresh path and speaks to the one
// viewer that attaches.
class FakeServer : public ::testing::Test {
 protected:
  FakeServer() : dir_(kovi::testing::FreshPath("norvel-fake-console-")) {
    fs::create_directories(dir_);
    path_ = (dir_ / "node1.sock").string();
    listen_fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size());
    listening_ = ::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
                 ::listen(listen_fd_, 1) == 0;
  }
  ~FakeServer() override {
    if (viewer_ >= 0) ::close(viewer_);
    ::close(listen_fd_);
    if (pid_ > 0) {
      kovi::testing::SignalChild(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
    fs::remove_all(dir_);
  }

  // Waits for the viewer to attach.
  bool Accept() {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) != 1) return false;
    viewer_ = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return viewer_ >= 0;
  }
  void Send(const std::string& message) const {
    ASSERT_EQ(::send(viewer_, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
  }

  // Starts kovi-view with `args` on a pseudo-terminal of 25 rows and 80 columns, or
  // with its standard output and error in a pipe (with `full`, its standard output on
  // /dev/full, where every write fails, and its standard error in the pipe).
  void Start(const std::vector<std::string>& args, bool terminal, bool full = false) {
    const std::string program = Viewer();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (terminal) {
      winsize size{};
      size.ws_row = 25;
      size.ws_col = 80;
      pid_ = ::forkpty(&output_, nullptr, nullptr, &size);
    } else {
      int fds[2];
      ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      pid_ = ::fork();
      if (pid_ == 0) {
        ::dup2(full ? ::open("/dev/full", O_WRONLY) : fds[1], 1);
        ::dup2(fds[1], 2);
      }
      ::close(fds[1]);
      output_ = fds[0];
    }
    if (pid_ == 0) {
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ASSERT_GT(pid_, 0);
  }

  // Everything the viewer writes until it ends, and its exit code (-1 when it did not end).
  int Finish(std::string& written) {
    for (const auto give_up = Clock::now() + kPatience; Clock::now() < give_up;) {
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(output_, buffer, sizeof buffer);
      if (n <= 0) break;  // EIO once the pseudo-terminal has no other side
      written.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string path_;
  int listen_fd_ = -1;
  bool listening_ = false;
  int viewer_ = -1;
  pid_t pid_ = -1;
  int output_ = -1;
};

TEST_F(FakeServer, NoByteOfTheServersReachesTheTerminalAsItCame) {
  ASSERT_TRUE(listening_);
  ASSERT_NO_FATAL_FAILURE(Start({path_}, true));
  ASSERT_TRUE(Accept());
  Send(HostileFrame("\x1b]0;frame\x07\x1b[?1049h DOOR-SCREEN"));
  Send("S");
  // Program output as a shell on the door's pseudo-terminal may write it, and worse.
  for (const char* piece :
       {"\x1b]0;evil\x07$ ", "\x1b]2;evil\x1b\\", "\x1b[?1049h\x1b[?1000h\x1b[?2004h", "\x1bP1$qm\x1b\\", "\x1bPq#0;2;0;0;0#0~~@@vv\x1b\\",
        "\x1b_evil\x1b\\\x1b^evil\x1b\\", "\x1b[21t\x1b[6n\x1b[c\x1b[4i", "\x1b[999999999;-1;;;;;;;;;;;;;;;;;;;;;;;H",
        "\x1b", "]0;evil", "\x07", "\x9b" "31m", "\xc2\x9b" "2J", "\x1b" "c", "\x1b[1;33mPROGRAM-MARKER\x1b[0m\r\n"}) {
    Send(std::string("P") + piece);
  }
  Send(HostileFrame("DOOR-AGAIN"));
  Send("Bgo away\x1b]0;title\x07\r\n\x1b[2J");
  std::string written;
  EXPECT_EQ(Finish(written), 1) << "turned away";
  EXPECT_EQ(ForeignTerminalBytes(written), "") << testing::PrintToString(written);
  EXPECT_EQ(Count(written, "\x1b[?1049h"), 1u) << "only the viewer's own switch to the alternate screen";
  EXPECT_FALSE(Has(written, "evil"));
  EXPECT_FALSE(Has(written, "\x1b]") || Has(written, "\x1bP") || Has(written, "\x1b_") || Has(written, "\x1b^"));
  EXPECT_TRUE(Has(written, "DOOR-SCREEN"));
  EXPECT_TRUE(Has(written, "PROGRAM-MARKER"));
  EXPECT_TRUE(Has(written, "DOOR-AGAIN"));
  EXPECT_TRUE(Has(written, "kovi-view: go away?]0;title????[2J")) << testing::PrintToString(written);
}

// Every character of a snapshot is a glyph: the only control byte in it is the newline
// ending each line.
TEST_F(FakeServer, ASnapshotPrintsGlyphsOnly) {
  ASSERT_TRUE(listening_);
  ASSERT_NO_FATAL_FAILURE(Start({"--snapshot", path_}, false));
  ASSERT_TRUE(Accept());
  Send(HostileFrame("\x1b]0;evil\x07\x1b[?1049h SNAPSHOT"));
  std::string written;
  EXPECT_EQ(Finish(written), 0) << written;
  EXPECT_EQ(ForeignTerminalBytes(written), "");
  for (char c : written) EXPECT_FALSE((c >= 0 && c < 0x20 && c != '\n') || c == 0x7F) << static_cast<int>(c);
  EXPECT_TRUE(written.starts_with("\u2190]0;evil\u2022\u2190[?1049h SNAPSHOT")) << written.substr(0, 80);
  EXPECT_EQ(Count(written, "\n"), 51u);
  EXPECT_TRUE(Has(written, "\ncursor 1,1 shown\n"));
}

// A snapshot that cannot be written is a failure, and standard error says why.
TEST_F(FakeServer, ASnapshotThatCannotBeWrittenFails) {
  ASSERT_TRUE(listening_);
  ASSERT_NO_FATAL_FAILURE(Start({"--snapshot", path_}, false, true));
  ASSERT_TRUE(Accept());
  Send(HostileFrame("SNAPSHOT"));
  std::string written;
  EXPECT_EQ(Finish(written), 1);
  EXPECT_EQ(written, std::string("kovi-view: cannot write to standard output: ") + std::strerror(ENOSPC) + "\n");
}

TEST_F(FakeServer, ARefusedSnapshotSaysWhyInPrintableText) {
  ASSERT_TRUE(listening_);
  ASSERT_NO_FATAL_FAILURE(Start({"--snapshot", path_}, false));
  ASSERT_TRUE(Accept());
  Send("Banother viewer is attached\x1b]0;evil\x07\x9b");
  std::string written;
  EXPECT_EQ(Finish(written), 1);
  EXPECT_EQ(written, "kovi-view: another viewer is attached?]0;evil??\n");
}

}  // namespace
