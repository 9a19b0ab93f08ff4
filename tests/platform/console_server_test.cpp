// The local console served on a socket: the mode of the socket, frames of the screen
// when it changed, keys from the viewer, one viewer at a time, leftovers of earlier runs.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/real/console_server.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ConsoleServerTest : public ::testing::Test {
 protected:
  ConsoleServerTest() : dir_(fs::temp_directory_path() / ("norvel-console-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
  }
  ~ConsoleServerTest() override { fs::remove_all(dir_); }
  std::string Path() const { return (dir_ / "node1.sock").string(); }
  std::unique_ptr<ConsoleServer> Open() {
    auto opened = ConsoleServer::Open(Path());
    if (auto* error = std::get_if<std::string>(&opened)) {
      ADD_FAILURE() << *error;
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<ConsoleServer>>(opened));
  }
  int Attach() {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, Path().c_str(), Path().size());
    int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  }
  static std::optional<ConsoleFrame> Receive(int fd) {
    std::string m(ConsoleFrame::kSize + 16, '\0');
    ssize_t n = recv(fd, m.data(), m.size(), MSG_DONTWAIT);
    if (n <= 0) return std::nullopt;
    m.resize(static_cast<std::size_t>(n));
    return ConsoleFrame::Decode(m);
  }
  fs::path dir_;
};

TEST_F(ConsoleServerTest, OnlyTheDoorsUserMayUseTheSocket) {
  auto server = Open();
  struct stat st {};
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  server.reset();
  EXPECT_FALSE(fs::exists(Path()));  // removed at the end
}

TEST_F(ConsoleServerTest, SendsTheScreenWhenItChangedAndTakesKeys) {
  auto server = Open();
  int viewer = Attach();
  ConsoleGrid grid;
  grid.GotoXY(5, 3);
  grid.Write("Hello");
  server->Present(grid, true, 0);
  std::optional<ConsoleFrame> first = Receive(viewer);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->cells[(2 * 80 + 4) * 2], 'H');
  EXPECT_EQ(first->cursor_x, 10);
  EXPECT_EQ(first->cursor_y, 3);
  server->Present(grid, true, 0);
  EXPECT_FALSE(Receive(viewer)) << "an unchanged screen is not sent again";
  grid.Write("!");
  server->Present(grid, true, 0);
  ASSERT_TRUE(Receive(viewer));

  std::string alt_q("\0\x10", 2);
  ASSERT_EQ(send(viewer, alt_q.data(), alt_q.size(), 0), 2);
  server->Poll();
  EXPECT_EQ(server->TakeKeys(), alt_q);
  close(viewer);
  server->Poll();
  EXPECT_FALSE(server->Attached());
}

TEST_F(ConsoleServerTest, ASecondViewerIsTurnedAwayWhileOneWatches) {
  auto server = Open();
  int first = Attach();
  server->Poll();
  int second = Attach();
  server->Poll();
  // Told why, and by whom: the first viewer is this process.
  std::string message(256, '\0');
  const ssize_t n = recv(second, message.data(), message.size(), 0);
  ASSERT_GT(n, 0);
  message.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(message, "Banother viewer is attached (process " + std::to_string(getpid()) + ")");
  char c;
  EXPECT_EQ(recv(second, &c, 1, 0), 0);  // then closed
  EXPECT_TRUE(server->Attached());
  close(first);
  close(second);
}

// A viewer that left (such as a snapshot) makes room for the next one even when both the
// leaving and the new connection are noticed at the same look, and its last keys count.
TEST_F(ConsoleServerTest, AViewerThatLeftMakesRoomForTheNextAtOnce) {
  auto server = Open();
  int first = Attach();
  server->Poll();
  ASSERT_TRUE(server->Attached());
  ASSERT_EQ(send(first, "a", 1, 0), 1);
  close(first);
  int second = Attach();
  server->Poll();
  EXPECT_TRUE(server->Attached());
  ASSERT_EQ(send(second, "b", 1, 0), 1);
  server->Poll();
  EXPECT_EQ(server->TakeKeys(), "ab");
  server->Present(ConsoleGrid{}, true, 0);
  EXPECT_TRUE(Receive(second).has_value()) << "the new viewer is shown the screen";
  close(second);
}

// A viewer that left is noticed before the next one is taken, however soon that one
// comes: the next viewer gets the screen.
TEST_F(ConsoleServerTest, AViewerRightAfterOneThatLeftIsServed) {
  auto server = Open();
  ConsoleGrid grid;
  grid.Write("Hello");
  for (int round = 0; round < 3; ++round) {
    int viewer = Attach();
    server->Present(grid, true, 0);
    EXPECT_TRUE(Receive(viewer)) << "round " << round;
    close(viewer);
  }
}

// While a program runs on the viewer's terminal, the viewer gets its start, then its
// output as it comes (a viewer attaching meanwhile learns of the program first); the
// door's screen comes again when the program ended.
TEST_F(ConsoleServerTest, AProgramsOutputGoesToTheViewerAndTheScreenComesBack) {
  auto server = Open();
  ConsoleGrid grid;
  grid.Write("door");
  int viewer = Attach();
  server->Present(grid, true, 0);
  ASSERT_TRUE(Receive(viewer));
  server->BeginProgram();
  server->ProgramOutput("$ ls\r\n");
  server->Present(grid, true, 0);  // no frame while the program has the viewer
  auto next = [](int fd) {
    std::string m(ConsoleFrame::kSize + 16, '\0');
    const ssize_t n = recv(fd, m.data(), m.size(), MSG_DONTWAIT);
    m.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return m;
  };
  EXPECT_EQ(next(viewer), "S");
  EXPECT_EQ(next(viewer), "P$ ls\r\n");
  EXPECT_EQ(next(viewer), "");
  close(viewer);
  int late = Attach();
  server->Poll();
  EXPECT_EQ(next(late), "S");
  server->ProgramOutput(std::string(5000, 'x'));
  EXPECT_EQ(next(late).size(), ConsoleFrame::kSize);  // in pieces no longer than a frame
  EXPECT_EQ(next(late), "P" + std::string(5000 - (ConsoleFrame::kSize - 1), 'x'));
  server->EndProgram();
  server->Present(grid, true, 0);
  ASSERT_TRUE(Receive(late));
  close(late);
}

TEST_F(ConsoleServerTest, ReplacesAnOldSocketButNoOtherFile) {
  Open().reset();
  { auto again = Open(); }
  // A socket file left behind by a run that did not end cleanly.
  int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, Path().c_str(), Path().size());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  EXPECT_TRUE(Open());
  std::ofstream(Path()) << "not a socket";
  auto refused = ConsoleServer::Open(Path());
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused).rfind("KOVI_CONSOLE: socket:" + Path() + ": ", 0), 0u);
}

}  // namespace
}  // namespace platform
