// The readers of the files a BBS leaves for the door: the drop files (EXITINFO.BBS,
// DORINFO1.DEF, USERON.BBS) and the system files (CONFIG.RA, MODEM.RA, LIMITS.RA,
// Language.Ra). The first byte of an input chooses the file (bits 0-2) and whether the
// caller's line is there (bit 3); the rest replaces that file, and a session is opened
// on it and ended as the door would end it (EXITINFO.BBS and USERON.BBS written back).
//
// The directories named inside CONFIG.RA and the .RAL file names inside Language.Ra are
// set to places inside the scratch BBS (on drive C, which maps to it) as far as the input
// reaches them: the door writes its log and its node files there, and an input must not
// be able to make it write anywhere else on the machine that fuzzes it.
//
// Longest input (-max_len): 6400 bytes: the option byte and the largest of the files,
// CONFIG.RA (6331 bytes), with a few bytes past its end; the others are shorter.
#include <cstddef>
#include <cstdint>

#include "fuzz/bbs_files_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)kovi::fuzz::BbsFiles(data, size, kovi::fuzz::Begun::Saved);
  return 0;
}
