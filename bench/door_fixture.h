// A BBS on disk for benchmarks that start the real door: CONFIG.RA, EXITINFO.BBS for a
// caller, and the door's sample files beside a link to the program.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kit/files/language_ra.h"
#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"

namespace bench {

namespace fs = std::filesystem;

template <std::size_t N>
void WriteImage(const fs::path& path, const kovi::ByteImage<N>& image) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), N);
}

class DoorFixture {
 public:
  // `baud` 0 is a local session; otherwise a remote ANSI caller.
  DoorFixture(const fs::path& door_binary, std::uint16_t baud)
      : root_(fs::temp_directory_path() / ("norvel-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_ / "RA");
    fs::create_directories(root_ / "DOOR");
    for (const char* f : {"norvel.cfg", "NORVEL.TXT", "norvel.ans", "ask1.ans", "ask2.ans"})
      fs::copy_file(fs::path(KOVI_SOURCE_DIR) / "sample" / "door" / f, root_ / "DOOR" / f);
    fs::create_symlink(fs::absolute(door_binary), root_ / "DOOR" / "norvel");
    kovi::ConfigImageBytes config{};
    kovi::Set(config, kovi::config_ra::ConfigVersion, 0x200);
    kovi::Set(config, kovi::config_ra::SystemPathField, (root_ / "RA/").string());
    kovi::Set(config, kovi::config_ra::LogPath, (root_ / "RA/RA.LOG").string());
    WriteImage(root_ / "RA" / "CONFIG.RA", config);
    // English as language 1, with a .RAL of no texts: the built-in ones are used.
    kovi::LanguageRecordImage english{};
    kovi::Set(english, kovi::language_ra::Name, "English");
    kovi::Set(english, kovi::language_ra::RalFile, (root_ / "RA/ENGLISH.RAL").string());
    WriteImage(root_ / "RA" / "LANGUAGE.RA", english);
    std::ofstream(root_ / "RA" / "ENGLISH.RAL", std::ios::binary).write("\0\0", 2);
    kovi::ExitInfoImage info{};
    kovi::Set(info, kovi::exit_info::BaudRate, baud);
    kovi::Set(info, kovi::exit_info::UserName, "Bench Caller");
    kovi::Set(info, kovi::exit_info::UserAttributes, 0x08);
    kovi::Set(info, kovi::exit_info::TimeLimit, 60);
    kovi::Set(info, kovi::exit_info::StatusLinePage, 1);
    kovi::Set(info, kovi::exit_info::UserLanguage, 1);
    kovi::Set(info, kovi::exit_info::UserScreenLength, 24);
    WriteImage(root_ / "RA" / "EXITINFO.BBS", info);
  }
  ~DoorFixture() { fs::remove_all(root_); }

  // Starts the door in the system directory with the environment given; `line_fd`, when
  // not -1, is handed over as descriptor 3.
  pid_t Start(std::vector<std::string> env_text, int line_fd = -1) {
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::string door = (root_ / "DOOR" / "norvel").string();
    std::vector<char*> args = {door.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (line_fd >= 0) posix_spawn_file_actions_adddup2(&actions, line_fd, 3);
    posix_spawn_file_actions_addchdir_np(&actions, (root_ / "RA").c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, door.c_str(), &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

 private:
  fs::path root_;
};

// The door next to the benchmark's own build directory.
inline fs::path DefaultDoor() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "norvel"; }

}  // namespace bench
