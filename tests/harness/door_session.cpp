#include "tests/harness/door_session.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "app/door_flow.h"
#include "kit/files/language_ra.h"
#include "tests/harness/file_text.h"

namespace kovi::testing {
namespace {

std::filesystem::path FreshDirectory() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto dir = base / ("norvel-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(dir)) return dir;
  }
}

}  // namespace

DoorSession::DoorSession() : root_(FreshDirectory()) {
  std::filesystem::create_directories(SystemDir());
  std::filesystem::create_directories(DoorDir());
  std::filesystem::create_directories(NodeDir());
  sim_ = std::make_unique<platform::SimPlatform>(NodeDir().string());
  sim_->SetEnv("KOVI_DRIVE_C", root_.string());
  sim_->SetEnv("RA", "C:\\RA");
  sim_->SetProgramPath((DoorDir() / "norvel").string());

  Set(config, config_ra::ConfigVersion, 0x200);
  Set(config, config_ra::SystemPathField, "C:\\RA\\");
  Set(config, config_ra::LogPath, "C:\\RA\\RA.LOG");
  Set(config, config_ra::StatusLineFore, 0);
  Set(config, config_ra::StatusLineBack, 7);

  Set(exit_info, exit_info::BaudRate, 0);
  Set(exit_info, exit_info::UserName, "Test Caller");
  Set(exit_info, exit_info::UserLocation, "Springfield");
  Set(exit_info, exit_info::UserSecurity, 10);
  Set(exit_info, exit_info::TimeLimit, 30);
  Set(exit_info, exit_info::UserScreenLength, 24);
  Set(exit_info, exit_info::UserLanguage, 1);
  Set(exit_info, exit_info::MenuStackTop, 2);
  Set(exit_info, exit_info::MenuStackEntry(1), "MAIN");
  Set(exit_info, exit_info::MenuStackEntry(2), "NEWUSER");
  Set(exit_info, exit_info::StatusLinePage, 1);

  // One language whose .RAL file holds no texts: the kit's built-in texts speak and the
  // language fallback stays quiet. Tests of the fallback remove or replace these files.
  LanguageRecordImage english{};
  Set(english, language_ra::Name, "English");
  Set(english, language_ra::RalFile, "C:\\RA\\ENGLISH.RAL");
  WriteImage(SystemDir() / "LANGUAGE.RA", english);
  WriteFile(SystemDir() / "ENGLISH.RAL", std::string_view("\0\0", 2));
}

DoorSession::~DoorSession() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

platform::SimLine& DoorSession::RemoteCaller(std::uint16_t baud, std::uint8_t attributes) {
  Set(exit_info, exit_info::BaudRate, baud);
  Set(exit_info, exit_info::UserAttributes, attributes);
  return sim_->ConnectLine();
}

void DoorSession::Install() {
  WriteImage(SystemDir() / "CONFIG.RA", config);
  WriteImage(SystemDir() / "MODEM.RA", modem);
  WriteImage(SystemDir() / "EXITINFO.BBS", exit_info);
}

int DoorSession::Run(DoorMain door) { return RunKitProgram(*sim_, door); }

int DoorSession::RunNorvel() { return Run(norvel::RunNorvelDoor); }

void DoorSession::WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string DoorSession::ReadFile(const std::filesystem::path& path) {
  return FileText(path);
}

ExitInfoImage DoorSession::ReadExitInfoFile() const {
  ExitInfoImage image{};
  std::string bytes = ReadFile(SystemDir() / "EXITINFO.BBS");
  std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
  return image;
}

std::string DoorSession::LogText() const {
  auto path = SystemDir() / "RA.LOG";
  return std::filesystem::exists(path) ? ReadFile(path) : std::string();
}

std::string DoorSession::ScreenRow(int y) const {
  std::string row = sim_->Console().RowText(y);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

std::string DoorSession::WithoutDetails(std::string_view diagnostics) {
  std::string kept;
  while (!diagnostics.empty()) {
    const std::size_t end = diagnostics.find('\n');
    const std::size_t length = end == std::string_view::npos ? diagnostics.size() : end + 1;
    const std::string_view line = diagnostics.substr(0, length);
    if (!line.starts_with("  ")) kept += line;
    diagnostics.remove_prefix(length);
  }
  return kept;
}

}  // namespace kovi::testing
