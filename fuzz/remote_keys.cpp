// The remote key translation: the caller's bytes, in two pieces a few milliseconds apart
// so that sequences split between reads are met too, read as keys by a remote session
// until the line is empty and no key is begun; a key begun and never finished waits until
// the caller's time is up.
//
// Longest input (-max_len): 256 bytes: the split byte and dozens of keys; the longest key
// sequence a terminal sends is a few bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/remote_keys_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)kovi::fuzz::RemoteKeys(data, size, kovi::fuzz::Started::Saved);
  return 0;
}
