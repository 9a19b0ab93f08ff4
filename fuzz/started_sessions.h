// Sessions opened once per fuzzing process and run again for every input from where
// their start-up left them. A session's start-up (the drop files, the caller's record and
// language, the BBS detection, the status line) costs far more than most inputs; what an
// input can choose about it (the caller's speed and attributes, whether a line is there)
// is a shape of start, and each shape is opened once, on the first input that asks for
// it, and kept: the state record as it then stood, the simulated machine and the disk.
// Before each input all three are put back, so the input starts from exactly the state a
// fresh start of that shape gives; tests/fuzz runs the seeds both ways and compares.
//
// One machine is live for the whole process, and every saved session was saved from it,
// so the pointers a state record holds to the machine stay good when it is put back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "fuzz/scratch_bbs.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "kit/session/program.h"
#include "platform/sim/memory_disk.h"
#include "platform/sim/sim_platform.h"

namespace kovi::fuzz {

// What an input chooses about the start of its session.
struct SessionStart {
  std::uint16_t baud = 0;  // 0: the sysop at the local console
  std::uint8_t attributes = 0;
  std::uint8_t attributes2 = 0;
  bool line = false;  // the caller's line is connected

  auto Key() const { return std::tuple(baud, attributes, attributes2, line); }
};

// The files and the machine of a session of the shape `start`, before it starts: the
// same for a fresh start and for the one that is saved.
inline void SetUpStart(ScratchBbs& bbs, platform::SimPlatform& sim, const SessionStart& start) {
  bbs.Write(bbs.SystemDir() / "EXITINFO.BBS", FuzzCaller(start.baud, start.attributes, start.attributes2));
  if (start.line) sim.ConnectLine();
}

// A fresh start, as the door makes it: the BBS as it was laid out, a new machine.
inline std::unique_ptr<platform::SimPlatform> FreshStart(const SessionStart& start) {
  Bbs().Restore();
  auto sim = Bbs().Machine();
  SetUpStart(Bbs(), *sim, start);
  return sim;
}

// Opens a session and, for a fresh start, goes on with `rest`.
template <DoorMain Rest>
void OpenedThen() {
  OpenSession();
  Rest();
}

class StartedSessions {
 public:
  StartedSessions() : live_(Bbs().Machine()), fresh_(Bbs().Machine()) {}
  StartedSessions(const StartedSessions&) = delete;
  StartedSessions& operator=(const StartedSessions&) = delete;

  // The live machine and the disk put back as a session of the shape `start` stood once
  // opened; the state record to run on from is Started(start).
  platform::SimPlatform& Restore(const SessionStart& start) {
    const Saved& saved = Find(start);
    Bbs().Disk() = saved.disk;
    live_->TakeStateOf(*saved.machine);
    return *live_;
  }
  const DoorState& Started(const SessionStart& start) { return *Find(start).state; }

 private:
  struct Saved {
    std::unique_ptr<DoorState> state = std::make_unique<DoorState>();
    std::unique_ptr<platform::SimPlatform> machine = Bbs().Machine();
    platform::MemoryDisk disk;
  };

  // The session of the shape `start`, opened on the live machine and saved the first
  // time it is asked for.
  const Saved& Find(const SessionStart& start);
  static void OpenAndSave();

  std::unique_ptr<platform::SimPlatform> live_;
  std::unique_ptr<platform::SimPlatform> fresh_;  // the machine as made, to start from
  std::map<decltype(SessionStart{}.Key()), Saved> saved_;
  Saved* saving_ = nullptr;
};

// The started sessions of this process.
inline StartedSessions& Sessions() {
  static StartedSessions sessions;
  return sessions;
}

inline const StartedSessions::Saved& StartedSessions::Find(const SessionStart& start) {
  auto found = saved_.find(start.Key());
  if (found != saved_.end()) return found->second;
  Saved& saved = saved_[start.Key()];
  Bbs().Restore();
  live_->TakeStateOf(*fresh_);
  SetUpStart(Bbs(), *live_, start);
  saving_ = &saved;
  (void)RunKitProgram(*live_, OpenAndSave);
  saving_ = nullptr;
  return saved;
}

// The door of the start that is saved: the session opened, then everything it left kept.
inline void StartedSessions::OpenAndSave() {
  OpenSession();
  StartedSessions& self = Sessions();
  *self.saving_->state = Door();
  self.saving_->machine->TakeStateOf(*self.live_);
  self.saving_->disk = Bbs().Disk();
}

enum class Started : std::uint8_t { Fresh, Saved };

// An input's run: the machine it ran on and the exit code.
struct Ran {
  std::unique_ptr<platform::SimPlatform> fresh;  // a fresh start's own machine
  platform::SimPlatform* machine = nullptr;      // null for an input too short to run
  int exit_code = 0;

  // The machine the input runs on, set up for the start; the input may add to its
  // script and write files before Run.
  platform::SimPlatform& Machine(const SessionStart& start, Started how) {
    if (how == Started::Fresh) {
      fresh = FreshStart(start);
      machine = fresh.get();
    } else {
      machine = &Sessions().Restore(start);
    }
    return *machine;
  }

  // The session opened (or put back opened), then `Rest`, then the session end.
  template <DoorMain Rest>
  void Run(const SessionStart& start, Started how) {
    exit_code = how == Started::Fresh ? RunKitProgram(*machine, OpenedThen<Rest>)
                                      : ResumeKitProgram(*machine, Sessions().Started(start), Rest);
  }
};

}  // namespace kovi::fuzz
