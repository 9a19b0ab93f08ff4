// One input of the bbs_files target (described in fuzz/bbs_files.cpp), on a program whose
// kit has started, fresh or put back from the start saved once for its shape (the target
// runs the saved one; tests/fuzz compares the two).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/started_kit.h"
#include "kit/files/language_ra.h"
#include "kit/session/config_ra.h"
#include "kit/session/open_session.h"

namespace kovi::fuzz {
namespace bbs_files {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::string_view, 7> kFiles = {
    "EXITINFO.BBS", "DORINFO1.DEF", "USERON.BBS", "CONFIG.RA", "MODEM.RA", "LIMITS.RA", "LANGUAGE.RA",
};

// Puts `image` over `bytes` where they overlap: the input keeps its length.
template <std::size_t N>
void Overlay(Bytes& bytes, std::size_t at, const kovi::ByteImage<N>& image, std::size_t from, std::size_t count) {
  for (std::size_t i = 0; i < count && at + i < bytes.size(); ++i) bytes[at + i] = image[from + i];
}

inline void ContainConfig(Bytes& bytes) {
  namespace f = kovi::config_ra;
  kovi::ConfigImageBytes safe{};
  for (kovi::TextField field : {f::SystemPathField, f::ConfigDisplayDir, f::MessageBaseDir, f::NodeFilesDir}) {
    kovi::Set(safe, field, "C:\\RA\\");
    Overlay(bytes, field.offset, safe, field.offset, field.capacity + 1);
  }
  kovi::Set(safe, f::LogPath, "C:\\RA\\RA.LOG");
  Overlay(bytes, f::LogPath.offset, safe, f::LogPath.offset, f::LogPath.capacity + 1);
}

inline void ContainLanguages(Bytes& bytes) {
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

}  // namespace bbs_files

inline KitRun BbsFiles(const std::uint8_t* data, std::size_t size, Begun how) {
  using namespace bbs_files;
  KitRun run;
  if (size < 1) return run;
  const std::uint8_t options = data[0];
  const std::size_t which = (options & 0x07) % kFiles.size();
  Bytes bytes(data + 1, data + size);
  if (kFiles[which] == "CONFIG.RA") ContainConfig(bytes);
  if (kFiles[which] == "LANGUAGE.RA") ContainLanguages(bytes);

  const KitStart start{true, (options & 0x08) != 0, kFiles[which]};
  run.Prepare(start, how);
  Bbs().Write(Bbs().SystemDir() / std::string(kFiles[which]), bytes);
  run.Run(start, how, OpenSession);
  return run;
}

}  // namespace kovi::fuzz
