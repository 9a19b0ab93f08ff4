/*
 * Fills record images in memory with default values and writes images as whole files. The two
 * SetDefault functions touch no disk, so their values can be changed before WriteRaRecords stores
 * the images, while WriteDefaultLanguage builds and stores its files in one go. All writing goes
 * through WriteBytes, and the target folder must exist already.
 */
#include "kit/testing/ra_node.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "kit/files/language_ra.h"

namespace kovi::testing {

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this one test also catches a missing
  // folder.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void SetDefaultConfig(ConfigImageBytes& config) {
  Set(config, config_ra::ConfigVersion, 0x200);
  Set(config, config_ra::SystemPathField, "C:\\RA\\");
  Set(config, config_ra::LogPath, "C:\\RA\\RA.LOG");
  Set(config, config_ra::StatusLineFore, 0);
  Set(config, config_ra::StatusLineBack, 7);
}

void SetDefaultExitInfo(ExitInfoImage& exit_info) {
  Set(exit_info, exit_info::BaudRate, 0);
  Set(exit_info, exit_info::UserName, "Test Caller");
  Set(exit_info, exit_info::UserLocation, "Springfield");
  Set(exit_info, exit_info::UserSecurity, 10);
  Set(exit_info, exit_info::TimeLimit, 30);
  Set(exit_info, exit_info::UserScreenLength, 24);
  Set(exit_info, exit_info::UserLanguage, 1);
  // Matches the number of entries set below; change them together.
  Set(exit_info, exit_info::MenuStackTop, 2);
  Set(exit_info, exit_info::MenuStackEntry(1), "MAIN");
  Set(exit_info, exit_info::MenuStackEntry(2), "NEWUSER");
  Set(exit_info, exit_info::StatusLinePage, 1);
}

void WriteDefaultLanguage(const std::filesystem::path& system_dir) {
  LanguageRecordImage english{};
  Set(english, language_ra::Name, "English");
  Set(english, language_ra::RalFile, "C:\\RA\\ENGLISH.RAL");
  WriteImage(system_dir / "LANGUAGE.RA", english);
  // The explicit length is needed: a view made from the literal alone would end at the first zero
  // byte and be empty.
  WriteBytes(system_dir / "ENGLISH.RAL", std::string_view("\0\0", 2));
}

void WriteRaRecords(const std::filesystem::path& system_dir, const ConfigImageBytes& config,
                    const ModemImageBytes& modem, const ExitInfoImage& exit_info) {
  WriteImage(system_dir / "CONFIG.RA", config);
  WriteImage(system_dir / "MODEM.RA", modem);
  WriteImage(system_dir / "EXITINFO.BBS", exit_info);
}

}  // namespace kovi::testing
