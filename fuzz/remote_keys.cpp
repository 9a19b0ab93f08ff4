// The remote key translation: the caller's bytes, in two pieces a few milliseconds apart
// so that sequences split between reads are met too, read as keys by a remote session
// until the line is empty.
//
// Longest input (-max_len): 256 bytes: the split byte and dozens of keys; the longest key
// sequence a terminal sends is a few bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/scratch_bbs.h"
#include "kit/input/keys.h"
#include "kit/session/open_session.h"
#include "kit/session/program.h"

namespace {

void ReadKeysUntilTheEnd() {
  kovi::OpenSession();
  for (;;) (void)kovi::GetKey();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovi::fuzz;
  if (size < 1) return 0;
  Bbs().Restore();
  kovi::ExitInfoImage caller = FuzzCaller(38400, 0x08, 0);
  Bbs().Write(Bbs().SystemDir() / "EXITINFO.BBS", caller);
  auto sim = Bbs().Machine();
  sim->ConnectLine();
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  sim->CallerTypes(bytes.substr(0, split), 100);
  sim->CallerTypes(bytes.substr(split), 5);
  (void)kovi::RunKitProgram(*sim, ReadKeysUntilTheEnd);
  return 0;
}
