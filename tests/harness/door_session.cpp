/*
 * The constructor builds a directory tree and a simulated machine and fills the records with
 * defaults, all before a test touches anything. Changes a test makes to the records stay in memory
 * until Install writes them out, so Install has to come between those changes and Run. Afterwards
 * the log, files and screen are read back, and the destructor deletes the tree.
 */
#include "tests/harness/door_session.h"

#include <random>

#include "app/door_flow.h"
#include "kit/testing/ra_node.h"
#include "tests/harness/file_text.h"

namespace kovi::testing {
namespace {

std::filesystem::path FreshDirectory() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto dir = base / ("norvel-test-" + std::to_string(rd()));
    // create_directory returns false when the name already exists, so another number is drawn and
    // two sessions never share a tree; other errors throw and end the loop.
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
  // With drive C mapped to root_, this path is the directory SystemDir() names.
  sim_->SetEnv("RA", "C:\\RA");
  sim_->SetProgramPath((DoorDir() / "norvel").string());

  SetDefaultConfig(config);
  SetDefaultExitInfo(exit_info);
  // One language whose .RAL file holds no texts: the kit's built-in texts speak and the
  // language fallback stays quiet. Tests of the fallback remove or replace these files.
  WriteDefaultLanguage(SystemDir());
}

DoorSession::~DoorSession() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test program.
  std::filesystem::remove_all(root_, ignored);
}

platform::SimLine& DoorSession::RemoteCaller(std::uint16_t baud, std::uint8_t attributes) {
  Set(exit_info, exit_info::BaudRate, baud);
  Set(exit_info, exit_info::UserAttributes, attributes);
  return sim_->ConnectLine();
}

void DoorSession::Install() { WriteRaRecords(SystemDir(), config, modem, exit_info); }

int DoorSession::Run(DoorMain door) { return RunKitProgram(*sim_, door); }

int DoorSession::RunNorvel() { return Run(norvel::RunNorvelDoor); }

void DoorSession::WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  WriteBytes(path, bytes);
}

std::string DoorSession::ReadFile(const std::filesystem::path& path) {
  return FileText(path);
}

ExitInfoImage DoorSession::ReadExitInfoFile() const {
  ExitInfoImage image{};
  std::string bytes = ReadFile(SystemDir() / "EXITINFO.BBS");
  // A file shorter than the image leaves zeros at its end, and bytes beyond the image are dropped.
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
    // The newline stays with its line, and a last line without one is taken whole, so length is at
    // least 1 and the loop ends. "Stop\n  at 5\nEnd" is cut into 5, 7 and 3 characters and gives
    // "Stop\nEnd".
    const std::size_t length = end == std::string_view::npos ? diagnostics.size() : end + 1;
    const std::string_view line = diagnostics.substr(0, length);
    if (!line.starts_with("  ")) kept += line;
    diagnostics.remove_prefix(length);
  }
  return kept;
}

}  // namespace kovi::testing
