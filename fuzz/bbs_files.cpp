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
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/scratch_bbs.h"
#include "kit/files/language_ra.h"
#include "kit/session/config_ra.h"
#include "kit/session/open_session.h"
#include "kit/session/program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::string_view, 7> kFiles = {
    "EXITINFO.BBS", "DORINFO1.DEF", "USERON.BBS", "CONFIG.RA", "MODEM.RA", "LIMITS.RA", "LANGUAGE.RA",
};

// Puts `image` over `bytes` where they overlap: the input keeps its length.
template <std::size_t N>
void Overlay(Bytes& bytes, std::size_t at, const kovi::ByteImage<N>& image, std::size_t from, std::size_t count) {
  for (std::size_t i = 0; i < count && at + i < bytes.size(); ++i) bytes[at + i] = image[from + i];
}

void ContainConfig(Bytes& bytes) {
  namespace f = kovi::config_ra;
  kovi::ConfigImageBytes safe{};
  for (kovi::TextField field : {f::SystemPathField, f::ConfigDisplayDir, f::MessageBaseDir, f::NodeFilesDir}) {
    kovi::Set(safe, field, "C:\\RA\\");
    Overlay(bytes, field.offset, safe, field.offset, field.capacity + 1);
  }
  kovi::Set(safe, f::LogPath, "C:\\RA\\RA.LOG");
  Overlay(bytes, f::LogPath.offset, safe, f::LogPath.offset, f::LogPath.capacity + 1);
}

void ContainLanguages(Bytes& bytes) {
  namespace f = kovi::language_ra;
  for (std::size_t record = 0; record < bytes.size(); record += kovi::kLanguageRecordSize) {
    std::size_t at = record + f::RalFile.offset;
    // The field's first character chooses a .RAL file that exists or one that does not.
    bool missing = at + 1 < bytes.size() && (bytes[at + 1] & 1);
    kovi::LanguageRecordImage safe{};
    kovi::Set(safe, f::RalFile, missing ? "C:\\RA\\MISSING.RAL" : "C:\\RA\\ENGLISH.RAL");
    Overlay(bytes, at, safe, f::RalFile.offset, f::RalFile.capacity + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovi::fuzz;
  if (size < 1) return 0;
  const std::uint8_t options = data[0];
  const std::size_t which = (options & 0x07) % kFiles.size();
  Bytes bytes(data + 1, data + size);
  if (kFiles[which] == "CONFIG.RA") ContainConfig(bytes);
  if (kFiles[which] == "LANGUAGE.RA") ContainLanguages(bytes);

  Bbs().Restore();
  Bbs().Write(Bbs().SystemDir() / std::string(kFiles[which]), bytes);
  auto sim = Bbs().Machine();
  sim->SetEnv("KOVI_DRIVE_C", Bbs().Root().string());
  if (options & 0x08) sim->ConnectLine();
  (void)kovi::RunKitProgram(*sim, kovi::OpenSession);
  return 0;
}
