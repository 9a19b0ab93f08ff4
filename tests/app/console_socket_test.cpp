// A node started without a terminal serves its local console on a socket: kovi-view
// prints the screen, and keys sent by a viewer reach the door as the sysop's keys.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "tests/harness/child_signal.h"
#include "tests/harness/shell_word.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long the test waits for the door at most: only a hang runs into it.
constexpr auto kPatience = 60s;

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), p)) > 0;) out.append(buffer.data(), n);
  pclose(p);
  return out;
}

TEST(ConsoleSocket, ViewerSeesTheScreenAndTypesForTheSysop) {
  fs::path sample = fs::temp_directory_path() / ("kovi-view-" + std::to_string(std::random_device{}()));
  std::string socket_path = (sample.string() + ".sock");
  pid_t door = fork();
  if (door == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("KOVI_CONSOLE", ("socket:" + socket_path).c_str(), 1);
    unsetenv("KOVI_LINE");
    execl("/bin/bash", "bash", KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!fs::exists(socket_path) && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(socket_path));

  // A snapshot shows the screen as it is: taken again until the door has drawn its first.
  const std::string command = kovi::testing::ShellWord(KOVI_BINARY_DIR "/tools/kovi-view") + " --snapshot " +
                              kovi::testing::ShellWord(socket_path);
  std::string snapshot = Output(command);
  while (snapshot.find("NORVEL v1.0") == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(20ms);
    snapshot = Output(command);
  }
  EXPECT_NE(snapshot.find("NORVEL v1.0"), std::string::npos) << snapshot;
  EXPECT_NE(snapshot.find("\ncursor "), std::string::npos);

  // As a viewer: Alt-Q, the sysop's key that sends the caller back to the BBS.
  int viewer = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socket_path.c_str(), socket_path.size());
  ASSERT_EQ(connect(viewer, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(send(viewer, "\0\x10", 2, 0), 2);
  int status = -1;
  bool ended = false;
  for (const auto end_by = std::chrono::steady_clock::now() + kPatience;
       !ended && std::chrono::steady_clock::now() < end_by;) {
    ended = waitpid(door, &status, WNOHANG) == door;
    if (!ended) std::this_thread::sleep_for(20ms);
  }
  close(viewer);
  if (!ended) {
    kovi::testing::SignalChild(door, SIGKILL);
    waitpid(door, &status, 0);
    ADD_FAILURE() << "the door did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(socket_path));
  fs::remove_all(sample);
}

}  // namespace
