// A single-node BBS in memory for the fuzz targets: laid out once per fuzzing process (by
// the same code that writes the test suite's BBS on disk, then read into a MemoryDisk and
// the folder removed), and put back whole before every input. Each input runs on a fresh
// simulated machine over that disk and a fresh DoorState, so nothing one input did reaches
// the next, and no input can make the door read or write a file of the machine that
// fuzzes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "platform/sim/memory_disk.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/bbs_on_disk.h"

namespace kovi::fuzz {

namespace fs = std::filesystem;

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

// The folder the BBS is laid out in before it is read into memory; its path is also the
// BBS's path on the disk in memory, as CONFIG.RA and LANGUAGE.RA name it.
inline fs::path ScratchPath() {
  std::error_code ignored;
  fs::path shm = "/dev/shm";
  fs::path base = fs::is_directory(shm, ignored) ? shm : fs::temp_directory_path();
  return base / ("norvel-fuzz-" + std::to_string(std::random_device{}()));
}

// The display file a target writes its text to, in the door's directory. It is part of
// the layout (empty), so that writing it changes no name on the disk.
inline constexpr std::string_view kShownFile = "FUZZ.ANS";

class ScratchBbs {
 public:
  ScratchBbs() : root_(ScratchPath()) {
    testing::WriteBbsOnDisk(root_, KOVI_SOURCE_DIR, {}, FuzzCaller(0, 0x08, 0));
    std::ofstream(root_ / "DOOR" / std::string(kShownFile), std::ios::binary);
    pristine_.MakeDirectory(root_.string());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.is_directory()) pristine_.MakeDirectory(entry.path().string());
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      pristine_.WriteFile(entry.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    disk_ = pristine_;
  }
  ScratchBbs(const ScratchBbs&) = delete;
  ScratchBbs& operator=(const ScratchBbs&) = delete;

  const fs::path& Root() const { return root_; }
  fs::path SystemDir() const { return root_ / "RA"; }
  fs::path DoorDir() const { return root_ / "DOOR"; }

  // Back to the BBS as it was made: every file an input made goes, every file it may
  // have changed has its first bytes again.
  void Restore() { disk_ = pristine_; }

  // A file of the BBS, written whole or read (empty when it is not there).
  void Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    disk_.WriteFile(path.string(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }
  std::string Read(const std::string& path) const { return disk_.ReadFile(path).value_or(""); }
  // The disk the machines run on.
  platform::MemoryDisk& Disk() { return disk_; }

  // A simulated machine started in the system directory, the program in the door's.
  std::unique_ptr<platform::SimPlatform> Machine() {
    auto sim = std::make_unique<platform::SimPlatform>(SystemDir().string(), disk_);
    sim->SetProgramPath((DoorDir() / "norvel").string());
    return sim;
  }

 private:
  fs::path root_;
  platform::MemoryDisk pristine_;
  platform::MemoryDisk disk_;
};

// The one BBS of this process.
inline ScratchBbs& Bbs() {
  static ScratchBbs bbs;
  return bbs;
}

}  // namespace kovi::fuzz
