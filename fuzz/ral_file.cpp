// The .RAL language-file reader: the input is the caller's .RAL file. A session opens on
// it and asks for the texts the kit uses (and a few past the end), then writes them, so
// that the colour codes and display codes inside them are carried out too
// (fuzz/ral_file_input.h).
//
// Longest input (-max_len): 4096 bytes: an index word for each of the 81 texts asked for
// and their texts, about 48 bytes each, room for a few as long as a line.
#include <cstddef>
#include <cstdint>

#include "fuzz/ral_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)kovi::fuzz::RalFile(data, size, kovi::fuzz::Begun::Saved);
  return 0;
}
