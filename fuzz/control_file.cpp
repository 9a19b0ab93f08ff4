// The control-file line reader through the door's own settings: the input is norvel.cfg,
// read at the start of a session as the door reads it.
//
// Longest input (-max_len): 4096 bytes: the sample norvel.cfg (2339 bytes, every key with
// its comments) and room to change it; a line is read up to 255 characters.
#include <cstddef>
#include <cstdint>

#include "app/door_settings.h"
#include "fuzz/scratch_bbs.h"
#include "kit/session/program.h"

namespace {

void ReadSettings() {
  norvel::DoorSettings settings;
  norvel::ReadDoorSettings(settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovi::fuzz;
  Bbs().Restore();
  Bbs().Write(Bbs().DoorDir() / "norvel.cfg", {data, size});
  auto sim = Bbs().Machine();
  (void)kovi::RunKitProgram(*sim, ReadSettings);
  return 0;
}
