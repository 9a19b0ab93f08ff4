// One input of the control_file target: norvel.cfg, read by the door's own reader on a
// program whose kit has started, fresh or put back from the start saved once (the target
// runs the saved one; tests/fuzz compares the two).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/door_settings.h"
#include "fuzz/started_kit.h"

namespace kovi::fuzz {

inline void ReadSettings() {
  norvel::DoorSettings settings;
  norvel::ReadDoorSettings(settings);
}

inline KitRun ControlFile(const std::uint8_t* data, std::size_t size, Begun how) {
  KitRun run;
  const KitStart start{};
  run.Prepare(start, how);
  Bbs().Write(Bbs().DoorDir() / "norvel.cfg", {data, size});
  run.Run(start, how, ReadSettings);
  return run;
}

}  // namespace kovi::fuzz
