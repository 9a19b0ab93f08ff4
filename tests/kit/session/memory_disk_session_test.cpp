// A session on the simulated machine over a disk in memory does what the same session does
// over the same BBS on disk: the same bytes to the caller, the same local screen, the same
// messages and the same files left behind, byte for byte. The fuzz targets run on such a
// disk, so a fault they find is one of the door on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/files/display_file.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/session/open_session.h"
#include "kit/session/program.h"
#include "platform/sim/memory_disk.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/file_text.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string sent;
  std::vector<std::string> screen;
  std::string diagnostics;
  std::map<std::string, std::string> files;  // native path to bytes, every file afterwards
};

// The door's welcome screen, a line of its own and the session's end, EXITINFO.BBS,
// USERON.BBS and the log written back.
void ShowAndLeave() {
  kovi::OpenSession();
  (void)kovi::DisplayFile(kovi::Door().ProgramDir.str() + "NORVEL.ANS", "", false);
  kovi::DoorWrite("Goodbye\r\n");
}

Outcome RunSession(platform::SimPlatform& sim, const fs::path& root) {
  sim.SetProgramPath((root / "DOOR" / "norvel").string());
  sim.SetEnv("KOVI_DRIVE_C", root.string());
  sim.ConnectLine();
  Outcome outcome;
  outcome.exit_code = kovi::RunKitProgram(sim, ShowAndLeave);
  outcome.sent = sim.Line().Sent();
  for (int y = 1; y <= platform::ConsoleGrid::kRows; ++y) outcome.screen.push_back(sim.Console().RowText(y));
  outcome.diagnostics = sim.DiagnosticText();
  return outcome;
}

kovi::ExitInfoImage Caller() {
  kovi::ExitInfoImage info{};
  kovi::Set(info, kovi::exit_info::BaudRate, 38400);
  kovi::Set(info, kovi::exit_info::UserName, "Memory Caller");
  kovi::Set(info, kovi::exit_info::UserAttributes, 0x08);  // ANSI
  kovi::Set(info, kovi::exit_info::UserSecurity, 10);
  kovi::Set(info, kovi::exit_info::TimeLimit, 30);
  kovi::Set(info, kovi::exit_info::UserScreenLength, 24);
  kovi::Set(info, kovi::exit_info::UserLanguage, 1);
  return info;
}

TEST(MemoryDiskSession, GivesTheCallerTheScreenAndTheFilesTheSameSessionOnDiskGives) {
  const fs::path root = kovi::testing::FreshPath("kovi-memory-session-");
  kovi::testing::WriteBbsOnDisk(root, KOVI_SOURCE_DIR, {}, Caller());
  platform::MemoryDisk disk;
  std::vector<std::string> directories;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) disk.MakeDirectory(entry.path().string());
    if (entry.is_regular_file()) disk.WriteFile(entry.path().string(), kovi::testing::FileText(entry.path()));
  }
  disk.MakeDirectory(root.string());

  Outcome in_memory;
  {
    platform::SimPlatform sim((root / "RA").string(), disk);
    in_memory = RunSession(sim, root);
  }
  Outcome on_disk;
  {
    platform::SimPlatform sim((root / "RA").string());
    on_disk = RunSession(sim, root);
  }
  directories.push_back(root.string());
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) directories.push_back(entry.path().string());
    if (entry.is_regular_file()) on_disk.files[entry.path().string()] = kovi::testing::FileText(entry.path());
  }
  for (const std::string& directory : directories) {
    std::vector<std::string> on_disk_names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
      on_disk_names.push_back(entry.path().filename().string());
    }
    std::sort(on_disk_names.begin(), on_disk_names.end());
    EXPECT_EQ(disk.Names(directory), on_disk_names) << directory;
    for (const std::string& name : disk.Names(directory)) {
      if (const auto bytes = disk.ReadFile(directory + "/" + name)) in_memory.files[directory + "/" + name] = *bytes;
    }
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);

  EXPECT_EQ(in_memory.exit_code, on_disk.exit_code);
  EXPECT_NE(on_disk.sent.find("Goodbye"), std::string::npos);  // the session got to its end
  EXPECT_EQ(in_memory.sent, on_disk.sent);
  EXPECT_EQ(in_memory.screen, on_disk.screen);
  EXPECT_EQ(in_memory.diagnostics, on_disk.diagnostics);
  EXPECT_EQ(in_memory.files, on_disk.files);
  EXPECT_GT(on_disk.files.size(), 8u);
  // The record was written back, not only read.
  const kovi::ExitInfoImage handed_over = Caller();
  const std::string exit_info = (root / "RA" / "EXITINFO.BBS").string();
  EXPECT_NE(in_memory.files[exit_info], std::string(handed_over.begin(), handed_over.end()));
}

}  // namespace
