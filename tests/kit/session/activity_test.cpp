// The node activity file: written on a multi-node system while the door runs, removed at
// the end, and never the file of a node that this run cannot call its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "kit/session/activity.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "kit/util/text.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

using testing::DoorSession;
namespace fs = std::filesystem;

constexpr const char* kLine = "Using a door created with KOVI v3.00\r\n";
constexpr const char* kLeftOver = "left by another node\r\n";

// The activity files under drive C, by path below it, as the door saw them while it ran.
std::map<std::string, std::string>& SeenWhileRunning() {
  static std::map<std::string, std::string> seen;
  return seen;
}

std::map<std::string, std::string> ActivityFiles(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (UpperCase(e.path().filename().string()).view().starts_with("USERDOES."))
      files[fs::relative(e.path(), root).generic_string()] = DoorSession::ReadFile(e.path());
  return files;
}

void OpenAndLook() {
  OpenSession();
  SeenWhileRunning() = ActivityFiles(*Host().GetEnv("KOVI_DRIVE_C"));
}

struct ActivityCase {
  const char* name;
  bool multi_node;
  const char* node_files_dir;           // CONFIG.RA's NodeFilesDir
  std::optional<std::uint8_t> online;   // the caller's line in USERON.BBS
  bool exit_info_readable;
  std::map<std::string, std::string> left_over;  // files before the run
  std::map<std::string, std::string> during;     // while the door runs
  std::map<std::string, std::string> after;
  friend void PrintTo(const ActivityCase& c, std::ostream* os) { *os << c.name; }
};

class ActivityFile : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(ActivityFile, IsWrittenAndRemovedForThisNodeOnly) {
  const ActivityCase& c = GetParam();
  DoorSession s;
  Set(s.config, config_ra::MultiNodeSystem, c.multi_node ? 1 : 0);
  Set(s.config, config_ra::NodeFilesDir, c.node_files_dir);
  s.Install();
  // A multi-node system keeps EXITINFO.BBS in the directory the door starts in.
  if (c.multi_node) fs::rename(s.SystemDir() / "EXITINFO.BBS", s.NodeDir() / "EXITINFO.BBS");
  fs::create_directories(s.Root() / "NODES");
  if (c.online) s.WriteFile(s.SystemDir() / "USERON.BBS", testing::RecordFile({testing::UserOnEntry("Test Caller", *c.online)}));
  if (!c.exit_info_readable) fs::remove((c.multi_node ? s.NodeDir() : s.SystemDir()) / "EXITINFO.BBS");
  for (const auto& [path, text] : c.left_over) s.WriteFile(s.Root() / path, text);
  SeenWhileRunning().clear();

  EXPECT_EQ(s.Run(OpenAndLook), 0);
  EXPECT_EQ(SeenWhileRunning(), c.during) << s.Sim().DiagnosticText();  // nothing seen when the door never got there
  EXPECT_EQ(ActivityFiles(s.Root()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityFile,
    ::testing::Values(
        ActivityCase{"MultiNodeInTheSystemDirectory", true, "", 2, true, {}, {{"RA/UserDoes.2", kLine}}, {}},
        ActivityCase{"NodeFilesDirWithoutBackslash", true, "C:\\NODES", 2, true, {}, {{"NODES/UserDoes.2", kLine}}, {}},
        ActivityCase{"NodeFilesDirWithBackslash", true, "C:\\NODES\\", 12, true, {}, {{"NODES/UserDoes.12", kLine}}, {}},
        // An old line of this node is replaced, even under an upper-case name.
        ActivityCase{"OldLineReplaced", true, "", 3, true, {{"RA/USERDOES.3", "an old and much longer line\r\n"}},
                     {{"RA/USERDOES.3", kLine}}, {}},
        // Not a multi-node system: nothing is written, but this node's old file goes.
        ActivityCase{"SingleNodeRemovesALeftOver", false, "", 2, true, {{"RA/UserDoes.2", kLeftOver}},
                     {{"RA/UserDoes.2", kLeftOver}}, {}},
        // Without a USERON.BBS entry the node is 1: this run writes node 1's file and removes
        // it again, but does not remove one it did not write.
        ActivityCase{"NoEntryWritesAndRemovesNodeOne", true, "", std::nullopt, true, {}, {{"RA/UserDoes.1", kLine}}, {}},
        ActivityCase{"NoEntryLeavesNodeOneOfAnother", false, "", std::nullopt, true, {{"RA/UserDoes.1", kLeftOver}},
                     {{"RA/UserDoes.1", kLeftOver}}, {{"RA/UserDoes.1", kLeftOver}}},
        // The session ends before USERON.BBS is read: node 1's line belongs to someone else.
        ActivityCase{"EndBeforeTheNodeIsKnown", true, "", 2, false, {{"RA/UserDoes.1", kLeftOver}}, {},
                     {{"RA/UserDoes.1", kLeftOver}}},
        // Other nodes' lines are never touched.
        ActivityCase{"OtherNodesUntouched", true, "", 2, true, {{"RA/UserDoes.1", kLeftOver}, {"RA/UserDoes.3", kLeftOver}},
                     {{"RA/UserDoes.1", kLeftOver}, {"RA/UserDoes.2", kLine}, {"RA/UserDoes.3", kLeftOver}},
                     {{"RA/UserDoes.1", kLeftOver}, {"RA/UserDoes.3", kLeftOver}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ActivityFile, EndBeforeTheNodeIsKnownShowsWhy) {
  DoorSession s;
  s.Install();
  fs::remove(s.SystemDir() / "EXITINFO.BBS");
  EXPECT_EQ(s.Run(OpenAndLook), 0);
  EXPECT_EQ(testing::DoorSession::WithoutDetails(s.Sim().DiagnosticText()), "\xFE Error opening EXITINFO.BBS! (READ)\n");
}

class ActivityText : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDoorState(sim_);
    Door().SystemDir = dir_ / "";
    Set(Door().ConfigImage, config_ra::MultiNodeSystem, 1);
    Door().NodeNumber = 7;
  }
  testing::TempDir dir_;
  platform::SimPlatform sim_{dir_.path().string()};
};

TEST_F(ActivityText, IsCutToSeventyCharacters) {
  std::string text(100, 'x');
  text[69] = 'y';
  SetActivity(text);
  EXPECT_EQ(dir_.Read("UserDoes.7"), std::string(69, 'x').append("y\r\n"));
}

TEST_F(ActivityText, NoDirectoryNoFileAndNoComplaint) {
  Door().SystemDir = dir_ / "missing/";
  SetActivity("x");
  ClearActivity();
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

}  // namespace
}  // namespace kovi
