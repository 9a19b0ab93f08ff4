// One input of the ral_file target: the caller's .RAL file, read by a session that opens
// on it and asks for the texts, on a program whose kit has started, fresh or put back
// from the start saved once (the target runs the saved one; tests/fuzz compares the two).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/started_kit.h"
#include "kit/files/lang_text.h"
#include "kit/output/text_output.h"
#include "kit/session/open_session.h"

namespace kovi::fuzz {

// The texts the kit uses and a few past the end, each written, so that the colour codes
// and display codes inside them are carried out too.
inline void AskForTexts() {
  OpenSession();
  for (std::uint16_t n = 0; n <= 80; ++n) DoorWrite(GetLangText(n));
  DoorWrite(GetLangText(0xFFFF));
}

inline KitRun RalFile(const std::uint8_t* data, std::size_t size, Begun how) {
  KitRun run;
  const KitStart start{false, false, "ENGLISH.RAL"};
  run.Prepare(start, how);
  Bbs().Write(Bbs().SystemDir() / "ENGLISH.RAL", {data, size});
  run.Run(start, how, AskForTexts);
  return run;
}

}  // namespace kovi::fuzz
