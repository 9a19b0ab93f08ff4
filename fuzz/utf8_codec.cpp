// The UTF-8 codec of the caller's line. Arbitrary bytes from the caller must decode
// without fault; after them, the code page 437 text encoded for a UTF-8 terminal must
// decode back to itself byte for byte (the decoder finds its feet at the next character).
//
// Longest input (-max_len): 256 bytes: every byte is decoded and encoded alone, and a
// UTF-8 sequence is at most four bytes long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/real/utf8_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Utf8Decoder decoder;
  for (std::size_t i = 0; i < size; ++i) (void)decoder.Feed(data[i]);

  std::string wire;
  for (std::size_t i = 0; i < size; ++i) platform::EncodeCp437ForUtf8(data[i], wire);
  std::string back;
  for (char c : wire) {
    if (auto byte = decoder.Feed(static_cast<std::uint8_t>(c))) back.push_back(static_cast<char>(*byte));
  }
  if (back != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  return 0;
}
