// The whole text pipeline of a session on the simulated machine: display codes and macros,
// the AVATAR filter, the output channel to the caller and the local imitation of ANSI and
// AVATAR screens. The first byte of an input chooses the session; the rest is the text,
// written by the door in two writes (cut in the middle) or shown as a display file.
//
// First byte: bit 0 a remote caller on a line (else local), bit 1 an ANSI terminal,
// bit 2 AVATAR, bits 3-4 how the text is shown (written, a display file, a paged display
// file, a display file stopped by hot keys), bit 5 the last four bytes are keys typed a
// moment after the start (by the caller on a line, else at the local keyboard).
//
// Longest input (-max_len): 1024 bytes: the option byte, four keys and eight of the
// 128-byte pieces a display file is read in, so that codes and sequences cut between
// pieces are met, with enough lines to scroll the 25-row screen.
#include <cstddef>
#include <cstdint>

#include "fuzz/text_pipeline_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)kovi::fuzz::TextPipeline(data, size, kovi::fuzz::Started::Saved);
  return 0;
}
