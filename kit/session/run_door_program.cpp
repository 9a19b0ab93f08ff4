// RunDoorProgram (kovi/program.h): the door on the real platform. Out of line, so that
// the public headers pull in none of the real platform's system headers.
#include <kovi/program.h>

#include <cstdio>
#include <memory>
#include <variant>

#include "platform/real/real_platform.h"
#include "platform/real/start_signals.h"

namespace kovi {

int RunDoorProgram(int argc, char** argv, DoorMain door, const char* name) {
  // Linking this call links the preinit entry that holds the BBS's signals before
  // anything else of the program runs.
  platform::HoldBbsSignalsFromStart();
  auto created = platform::RealPlatform::Create(argc, argv, name);
  if (auto* refusal = std::get_if<platform::StartRefusal>(&created)) {
    std::fprintf(stderr, "%s: %s\n", name, refusal->message.c_str());
    return refusal->unusable_file ? failure::kFileAccessDenied : 0;
  }
  return RunKitProgram(*std::get<std::unique_ptr<platform::RealPlatform>>(created), door);
}

}  // namespace kovi
