#include "kit/session/program.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <new>

#include "kit/output/video.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/session/kit_init.h"
#include "kit/session/session_end.h"

namespace kovi {
namespace {

// Runs one step of the program; a stop of any kind ends the step. Faults that nothing
// handled become run-time failures with their code; an exception keeps its text.
template <typename Step>
void Guarded(Step step) {
  try {
    try {
      step();
    } catch (const ProgramStop&) {
      throw;
    } catch (const std::bad_alloc& fault) {
      OutOfMemoryFailure(fault.what());
    } catch (const std::exception& fault) {
      UnhandledFailure(fault.what());
    } catch (...) {
      UnhandledFailure("unknown exception");
    }
  } catch (const ProgramStop&) {
    // The exit code and any failure are recorded in DoorState.
  }
}

// The session end, once, however the program ended; a stop inside it ends it there, with
// the exit code that stop gave.
int RunSessionEnd() {
  if (Door().SessionEndInstalled) Guarded([] { SessionEnd(); });
  return Door().ExitCode;
}

}  // namespace

void EndDroppedStop() {
  if (!Host().CanEndProcess()) return;
  Host().EndProcess(RunSessionEnd());
}

int RunKitProgram(platform::Platform& host, DoorMain door) {
  ResetDoorState(host);
  Guarded([&] {
    // Set aside, not touched: it costs no memory until it is given back.
    Door().MemoryReserve = MemoryReserve(kMemoryReserveBytes);
    DetectVideo();
    KitInit();
    door();
    Halt(0);
  });
  return RunSessionEnd();
}

int ResumeKitProgram(platform::Platform& host, const DoorState& started, DoorMain door) {
  Door() = started;
  Door().Host = &host;
  Guarded([&] {
    if (!Door().MemoryReserve.Held()) Door().MemoryReserve = MemoryReserve(kMemoryReserveBytes);
    door();
    Halt(0);
  });
  return RunSessionEnd();
}

}  // namespace kovi
