// A BBS on disk for benchmarks that start the real door: CONFIG.RA, EXITINFO.BBS for a
// caller, and the door's sample files beside a link to the program.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/bbs_on_disk.h"

namespace bench {

namespace fs = std::filesystem;

class DoorFixture {
 public:
  // `baud` 0 is a local session; otherwise a remote ANSI caller.
  DoorFixture(const fs::path& door_binary, std::uint16_t baud)
      : root_(kovi::testing::FreshPath("norvel-bench-")) {
    kovi::ExitInfoImage info{};
    kovi::Set(info, kovi::exit_info::BaudRate, baud);
    kovi::Set(info, kovi::exit_info::UserName, "Bench Caller");
    kovi::Set(info, kovi::exit_info::UserAttributes, 0x08);
    kovi::Set(info, kovi::exit_info::TimeLimit, 60);
    kovi::Set(info, kovi::exit_info::StatusLinePage, 1);
    kovi::Set(info, kovi::exit_info::UserLanguage, 1);
    kovi::Set(info, kovi::exit_info::UserScreenLength, 24);
    kovi::testing::WriteBbsOnDisk(root_, KOVI_SOURCE_DIR, door_binary, info);
  }
  ~DoorFixture() { fs::remove_all(root_); }

  // The door's directory, where its screens and settings lie.
  fs::path DoorDir() const { return root_ / "DOOR"; }

  // Starts the door in the system directory with the environment given; `line_fd`, when
  // not -1, is handed over as descriptor 3. A `wrapper` command (looked up on PATH) runs
  // the door as its last argument.
  pid_t Start(std::vector<std::string> env_text, int line_fd = -1, std::vector<std::string> wrapper = {}) {
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::string door = (root_ / "DOOR" / "norvel").string();
    wrapper.push_back(door);
    std::vector<char*> args;
    for (auto& a : wrapper) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (line_fd >= 0) posix_spawn_file_actions_adddup2(&actions, line_fd, 3);
    posix_spawn_file_actions_addchdir_np(&actions, (root_ / "RA").c_str());
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

 private:
  fs::path root_;
};

// A listening TCP socket on a free loopback port, for a door started with KOVI_LINE=tcp: to
// connect to; the port is the second of the pair.
inline std::pair<int, int> ListenOnLoopback() {
  int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(server, 1);
  socklen_t len = sizeof addr;
  getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
  return {server, ntohs(addr.sin_port)};
}

// The door next to the benchmark's own build directory.
inline fs::path DefaultDoor() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "norvel"; }

}  // namespace bench
