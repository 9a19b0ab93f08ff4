// A single-node Remote Access installation as the testing kit lays it out: the records a
// BBS leaves for a door (CONFIG.RA, MODEM.RA, EXITINFO.BBS in C:\RA\) with the values of
// a plain caller, and one language whose texts file holds no texts, so that the kit's
// built-in texts speak.
#pragma once

#include <filesystem>
#include <string_view>

#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"
#include "kit/util/byte_image.h"

namespace kovi::testing {

// Writes `bytes` as the whole file at `path`; throws std::runtime_error when it cannot.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

template <std::size_t N>
void WriteImage(const std::filesystem::path& path, const ByteImage<N>& image) {
  WriteBytes(path, std::string_view(reinterpret_cast<const char*>(image.data()), N));
}

// CONFIG.RA of a system in C:\RA\ that logs to C:\RA\RA.LOG, with a black-on-grey status
// line.
void SetDefaultConfig(ConfigImageBytes& config);
// EXITINFO.BBS of a local caller "Test Caller" of Springfield: security 10, 30 minutes,
// 24 lines, language 1, status page 1, the menu stack MAIN / NEWUSER.
void SetDefaultExitInfo(ExitInfoImage& exit_info);
// LANGUAGE.RA with one language, English, and its empty ENGLISH.RAL.
void WriteDefaultLanguage(const std::filesystem::path& system_dir);
// CONFIG.RA, MODEM.RA and EXITINFO.BBS into the system folder.
void WriteRaRecords(const std::filesystem::path& system_dir, const ConfigImageBytes& config,
                    const ModemImageBytes& modem, const ExitInfoImage& exit_info);

}  // namespace kovi::testing
