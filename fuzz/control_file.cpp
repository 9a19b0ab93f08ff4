// The control-file line reader through the door's own settings: the input is norvel.cfg,
// read by the door's reader once the kit has started (fuzz/control_file_input.h).
//
// Longest input (-max_len): 4096 bytes: the sample norvel.cfg (2339 bytes, every key with
// its comments) and room to change it; a line is read up to 255 characters.
#include <cstddef>
#include <cstdint>

#include "fuzz/control_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)kovi::fuzz::ControlFile(data, size, kovi::fuzz::Begun::Saved);
  return 0;
}
