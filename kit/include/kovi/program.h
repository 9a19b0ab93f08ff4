// Starting and ending a door. A door's main() hands its body to RunDoorProgram; the body
// calls OpenSession first (kovi/session.h) and returns, or calls Halt, to end. Every way
// out goes through the kit's single session end, which writes the caller's record back
// to the BBS and restores the terminal; the value RunDoorProgram returns is the exit code
// (the BBS's errorlevel).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "kit/session/halt.h"     // Halt(code), RunTimeFailure(code), failure::k... codes
#include "kit/session/program.h"  // DoorMain, RunKitProgram(host, door)
#include "platform/real/real_platform.h"
#include "platform/real/start_signals.h"

namespace kovi {

// Runs `door` on this Linux machine, with the line, console and drive mappings the
// KOVI_* environment settings name. A setting the machine cannot run with is reported on
// standard error as "NAME: message" and ends with 0, as every configuration error does;
// a file or descriptor the door cannot use (a DOOR32.SYS that is not a regular file, its
// socket handle not a connected stream socket) the same way, ending with
// failure::kFileAccessDenied. The BBS's signals are held from the program's start on
// (platform/real/start_signals.h): the exit code is always the door's own.
inline int RunDoorProgram(int argc, char** argv, DoorMain door, const char* name) {
  platform::HoldBbsSignalsFromStart();
  auto created = platform::RealPlatform::Create(argc, argv);
  if (auto* refusal = std::get_if<platform::StartRefusal>(&created)) {
    std::fprintf(stderr, "%s: %s\n", name, refusal->message.c_str());
    return refusal->unusable_file ? failure::kFileAccessDenied : 0;
  }
  return RunKitProgram(*std::get<std::unique_ptr<platform::RealPlatform>>(created), door);
}

}  // namespace kovi
