// A single-node BBS in a temporary directory for the fuzz targets: made once per fuzzing
// process, its changing files put back before every input, and removed when the process
// ends. Each input runs on a fresh simulated machine and a fresh DoorState, so nothing
// one input did reaches the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/bbs_on_disk.h"

namespace kovi::fuzz {

namespace fs = std::filesystem;

inline void WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The caller of every input. Three minutes: a wait that only the time limit ends (the
// third byte of a caller's ESC "[" that never comes) ends soon on the simulated clock.
inline ExitInfoImage FuzzCaller(std::uint16_t baud, std::uint8_t attributes, std::uint8_t attributes2) {
  ExitInfoImage info{};
  Set(info, exit_info::BaudRate, baud);
  Set(info, exit_info::UserName, "Fuzz Caller");
  Set(info, exit_info::UserAttributes, attributes);
  Set(info, exit_info::UserAttributes2, attributes2);
  Set(info, exit_info::UserSecurity, 10);
  Set(info, exit_info::TimeLimit, 3);
  Set(info, exit_info::UserScreenLength, 24);
  Set(info, exit_info::StatusLinePage, 1);
  Set(info, exit_info::UserLanguage, 1);
  return info;
}

// In memory when the machine has a memory file system: every input writes a few files.
inline fs::path ScratchPath() {
  std::error_code ignored;
  fs::path shm = "/dev/shm";
  fs::path base = fs::is_directory(shm, ignored) ? shm : fs::temp_directory_path();
  return base / ("norvel-fuzz-" + std::to_string(std::random_device{}()));
}

class ScratchBbs {
 public:
  ScratchBbs() : root_(ScratchPath()) {
    testing::WriteBbsOnDisk(root_, KOVI_SOURCE_DIR, {}, FuzzCaller(0, 0x08, 0));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      pristine_[entry.path()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  ~ScratchBbs() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ScratchBbs(const ScratchBbs&) = delete;
  ScratchBbs& operator=(const ScratchBbs&) = delete;

  const fs::path& Root() const { return root_; }
  fs::path SystemDir() const { return root_ / "RA"; }
  fs::path DoorDir() const { return root_ / "DOOR"; }

  // Back to the BBS as it was made: every file an input made goes, every file it may
  // have changed is written again.
  void Restore() {
    std::vector<fs::path> extra;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
      if (!pristine_.contains(entry.path()) && !entry.is_directory()) extra.push_back(entry.path());
    }
    for (const fs::path& path : extra) fs::remove(path);
    for (const auto& [path, bytes] : pristine_) {
      WriteBytes(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
  }

  // A simulated machine started in the system directory, the program in the door's.
  std::unique_ptr<platform::SimPlatform> Machine() const {
    auto sim = std::make_unique<platform::SimPlatform>(SystemDir().string());
    sim->SetProgramPath((DoorDir() / "norvel").string());
    return sim;
  }

 private:
  fs::path root_;
  std::map<fs::path, std::string> pristine_;
};

// The one BBS of this process.
inline ScratchBbs& Bbs() {
  static ScratchBbs bbs;
  return bbs;
}

}  // namespace kovi::fuzz
