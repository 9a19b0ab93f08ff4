// Programs saved once the kit has started, before the door has read anything: the state
// record, the simulated machine and the disk as they then stood. For the targets whose
// input is a file that the session's own start-up reads (bbs_files, ral_file) or that the
// door reads without a session (control_file): nothing before that read depends on the
// input, so the kit's start-up (the state record reset, the video detection, KitInit, a
// new machine) is made once per fuzzing process for each shape of machine and put back
// before each input instead of being made again. tests/fuzz compares the two ways.
//
// As in started_sessions.h, each shape has one machine live for the whole process, and
// its state was saved from that machine, so the pointers the state record holds to the
// machine stay good.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "fuzz/scratch_bbs.h"
#include "kit/session/door_state.h"
#include "kit/session/program.h"
#include "platform/sim/memory_disk.h"
#include "platform/sim/sim_platform.h"

namespace kovi::fuzz {

// What an input chooses about the machine its program starts on, and the file of the
// system directory it writes. The saved start's disk already holds that file (empty), so
// that writing the input over it adds no name to the disk and the paths looked up on the
// saved layout stay known (a name that comes makes the disk look every path up again).
struct KitStart {
  bool drive_c = false;        // drive C maps to the BBS (KOVI_DRIVE_C)
  bool line = false;           // the caller's line is connected
  std::string_view file = "";  // the input's file in the system directory, if it is there

  auto Key() const { return std::tuple(drive_c, line, std::string(file)); }
};

// A new machine of the shape `start`, on the BBS as it stands.
inline std::unique_ptr<platform::SimPlatform> KitMachine(const KitStart& start) {
  auto sim = Bbs().Machine();
  if (start.drive_c) sim->SetEnv("KOVI_DRIVE_C", Bbs().Root().string());
  if (start.line) sim->ConnectLine();
  return sim;
}

class StartedKit {
 public:
  explicit StartedKit(const KitStart& start) : live_(KitMachine(start)), machine_(Bbs().Machine()) {
    Bbs().Restore();
    const std::string file = (Bbs().SystemDir() / std::string(start.file)).string();
    if (!start.file.empty() && !Bbs().Disk().Exists(file)) Bbs().Disk().WriteFile(file, "");
    saving_ = this;
    (void)RunKitProgram(*live_, Save);
    saving_ = nullptr;
  }
  StartedKit(const StartedKit&) = delete;
  StartedKit& operator=(const StartedKit&) = delete;

  // The live machine and the disk put back as they stood once the kit had started; the
  // state record to run on from is State().
  platform::SimPlatform& Restore() {
    Bbs().Disk() = disk_;
    live_->TakeStateOf(*machine_);
    return *live_;
  }
  const DoorState& State() const { return *state_; }

 private:
  // The door of the start that is saved: nothing but keeping what the kit left.
  static void Save() {
    *saving_->state_ = Door();
    saving_->machine_->TakeStateOf(*saving_->live_);
    saving_->disk_ = Bbs().Disk();
  }

  std::unique_ptr<platform::SimPlatform> live_;
  std::unique_ptr<DoorState> state_ = std::make_unique<DoorState>();
  std::unique_ptr<platform::SimPlatform> machine_;
  platform::MemoryDisk disk_;
  static inline StartedKit* saving_ = nullptr;
};

// The kit start-up of the shape `start` in this process, made the first time it is asked.
inline StartedKit& KitStarted(const KitStart& start) {
  static std::map<decltype(KitStart{}.Key()), std::unique_ptr<StartedKit>> started;
  std::unique_ptr<StartedKit>& kit = started[start.Key()];
  if (!kit) kit = std::make_unique<StartedKit>(start);
  return *kit;
}

enum class Begun : std::uint8_t { Fresh, Saved };

// An input's run: the machine it ran on and the exit code.
struct KitRun {
  std::unique_ptr<platform::SimPlatform> fresh;  // a fresh start's own machine
  platform::SimPlatform* machine = nullptr;      // null for an input too short to run
  int exit_code = 0;

  // The disk put back as it was laid out (a fresh start) or as the kit's saved start-up
  // left it; the input writes its file before Run.
  void Prepare(const KitStart& start, Begun how) {
    if (how == Begun::Fresh) Bbs().Restore();
    else machine = &KitStarted(start).Restore();
  }

  // `door` run on the program: from a fresh machine through the kit's start-up, or from
  // the saved start-up; then the session end.
  void Run(const KitStart& start, Begun how, DoorMain door) {
    if (how == Begun::Fresh) {
      fresh = KitMachine(start);
      machine = fresh.get();
      exit_code = RunKitProgram(*machine, door);
    } else {
      exit_code = ResumeKitProgram(*machine, KitStarted(start).State(), door);
    }
  }
};

}  // namespace kovi::fuzz
