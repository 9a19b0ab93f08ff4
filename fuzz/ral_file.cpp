// The .RAL language-file reader: the input is the caller's .RAL file. A session opens on
// it and asks for the texts the kit uses (and a few past the end), then writes them, so
// that the colour codes and display codes inside them are carried out too.
//
// Longest input (-max_len): 4096 bytes: an index word for each of the 81 texts asked for
// and their texts, about 48 bytes each, room for a few as long as a line.
#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_bbs.h"
#include "kit/files/lang_text.h"
#include "kit/output/text_output.h"
#include "kit/session/open_session.h"
#include "kit/session/program.h"

namespace {

void AskForTexts() {
  kovi::OpenSession();
  for (std::uint16_t n = 0; n <= 80; ++n) kovi::DoorWrite(kovi::GetLangText(n));
  kovi::DoorWrite(kovi::GetLangText(0xFFFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovi::fuzz;
  Bbs().Restore();
  Bbs().Write(Bbs().SystemDir() / "ENGLISH.RAL", {data, size});
  auto sim = Bbs().Machine();
  (void)kovi::RunKitProgram(*sim, AskForTexts);
  return 0;
}
