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
#include <string>
#include <string_view>

#include "fuzz/scratch_bbs.h"
#include "kit/files/display_file.h"
#include "kit/output/text_output.h"
#include "kit/session/open_session.h"
#include "kit/session/program.h"

namespace {

std::string DoorFile(std::string_view name) { return kovi::Door().ProgramDir.str() + std::string(name); }

void WriteText() {
  kovi::OpenSession();
  std::string text = kovi::fuzz::Bbs().Read(DoorFile(kovi::fuzz::kShownFile));
  // Two writes, so that a code or a sequence cut between them is met too.
  std::string_view whole(text);
  kovi::DoorWrite(whole.substr(0, whole.size() / 2));
  kovi::DoorWrite(whole.substr(whole.size() / 2));
}

void ShowFile() {
  kovi::OpenSession();
  (void)kovi::DisplayFile(DoorFile(kovi::fuzz::kShownFile), "", false);
}

void ShowPaged() {
  kovi::OpenSession();
  (void)kovi::DisplayFile(DoorFile(kovi::fuzz::kShownFile), "", true);
}

void ShowWithHotKeys() {
  kovi::OpenSession();
  (void)kovi::DisplayFile(DoorFile(kovi::fuzz::kShownFile), "QS\r", true);
}

constexpr kovi::DoorMain kShows[] = {WriteText, ShowFile, ShowPaged, ShowWithHotKeys};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovi::fuzz;
  if (size < 1) return 0;
  const std::uint8_t options = data[0];
  const bool remote = options & 0x01;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view keys;
  if ((options & 0x20) && text.size() >= 4) {
    keys = text.substr(text.size() - 4);
    text.remove_suffix(4);
  }

  Bbs().Restore();
  kovi::ExitInfoImage caller = FuzzCaller(remote ? 38400 : 0, (options & 0x02) ? 0x08 : 0, (options & 0x04) ? 0x02 : 0);
  Bbs().Write(Bbs().SystemDir() / "EXITINFO.BBS", caller);
  Bbs().Write(Bbs().DoorDir() / std::string(kovi::fuzz::kShownFile),
             {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});

  auto sim = Bbs().Machine();
  if (remote) sim->ConnectLine();
  if (!keys.empty()) {
    if (remote) sim->CallerTypes(keys, 50);
    else sim->Keys(keys, 50);
  }
  (void)kovi::RunKitProgram(*sim, kShows[(options >> 3) & 0x03]);
  return 0;
}
