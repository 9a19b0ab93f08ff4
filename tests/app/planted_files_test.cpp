// The real door on a BBS where something other than a file was planted at a file it
// opens: a symbolic link where it writes (to a file that stays as it was), a FIFO with no
// writer where it reads or writes. The door never follows the link nor waits on the FIFO:
// standard error (and the BBS log, unless the log is the file itself or is not known yet)
// names the file and what it is, the session goes on or stops as for a file that cannot
// be opened, and a SIGTERM at the first key wait ends the door within a second.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "tests/harness/child_signal.h"
#include "tests/harness/real_door.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::LineForm;
using kovi::testing::RealDoor;
using kovi::testing::RealDoorBbs;
using namespace std::chrono_literals;

enum class Planted { Link, Fifo };

struct PlantedCase {
  const char* name;
  const char* dir;  // under the BBS's root
  const char* file;
  Planted planted;
  bool multi_node;  // CONFIG.RA says so: the activity file is written
  bool logged;      // the BBS log is known and is not the file itself
  bool no_settings; // norvel.cfg is missing too, so that the door writes a line to its log
  friend void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }
};

constexpr char kTargetText[] = "the target's own text\r\n";

void MakeMultiNode(const RealDoorBbs& bbs) {
  const fs::path path = bbs.Root() / "RA" / "CONFIG.RA";
  kovi::ConfigImageBytes config{};
  const std::string bytes = kovi::testing::FileText(path);
  std::copy_n(bytes.begin(), std::min(bytes.size(), config.size()), config.begin());
  Set(config, kovi::config_ra::MultiNodeSystem, 1);
  kovi::testing::WriteImageFile(path, config);
}

class PlantedFile : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedFile, IsNeitherFollowedNorWaitedOn) {
  const PlantedCase& c = GetParam();
  RealDoorBbs bbs("norvel-planted-");
  bbs.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
  if (c.multi_node) MakeMultiNode(bbs);
  if (c.no_settings) fs::remove(bbs.DoorDir() / "norvel.cfg");
  const fs::path at = bbs.Root() / c.dir / c.file;
  const fs::path target = bbs.Root() / "target.txt";
  std::ofstream(target, std::ios::binary) << kTargetText;
  fs::remove(at);
  if (c.planted == Planted::Link) {
    fs::create_symlink(target, at);
  } else {
    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
  }

  RealDoor door;
  door.Start(bbs, LineForm::Stdio, false);
  // The first key wait (the banner is drawn just before it), or the door's stop.
  door.WaitFor("NORVEL v1.0");
  if (!door.Reap()) kovi::testing::SignalChild(door.Pid(), SIGTERM);
  const std::optional<int> code = door.WaitForExit(1s);
  ASSERT_TRUE(code.has_value()) << "a SIGTERM did not end the door within 1 s\n" << bbs.Stderr();
  EXPECT_LT(*code, 128) << "ended by a signal";

  const std::string what = c.planted == Planted::Link ? "is a symbolic link" : "is a FIFO";
  const std::string told = at.string() + " " + what;
  EXPECT_NE(bbs.Stderr().find("norvel: " + told), std::string::npos) << bbs.Stderr();
  // A FIFO in its place is not read here either.
  const std::string log = fs::is_regular_file(bbs.Root() / "RA" / "RA.LOG") ? bbs.Log() : "";
  EXPECT_EQ(log.find(told + ", the file is not used.") != std::string::npos, c.logged) << log;
  EXPECT_EQ(kovi::testing::FileText(target), kTargetText);
  EXPECT_EQ(fs::symlink_status(at).type(), c.planted == Planted::Link ? fs::file_type::symlink : fs::file_type::fifo);
}

const PlantedCase kPlanted[] = {
    {"ActivityFileLink", "RA", "UserDoes.1", Planted::Link, true, true, false},
    {"LogLink", "RA", "RA.LOG", Planted::Link, false, false, true},
    {"ExitInfoLink", "RA", "EXITINFO.BBS", Planted::Link, false, true, false},
    {"ScreenFifo", "DOOR", "norvel.ans", Planted::Fifo, false, true, false},
    {"RulesFifo", "DOOR", "NORVEL.TXT", Planted::Fifo, false, true, false},
    {"SettingsFifo", "DOOR", "norvel.cfg", Planted::Fifo, false, true, false},
    {"ExitInfoFifo", "RA", "EXITINFO.BBS", Planted::Fifo, false, true, false},
    {"ConfigFifo", "RA", "CONFIG.RA", Planted::Fifo, false, false, false},
    {"LanguageFifo", "RA", "ENGLISH.RAL", Planted::Fifo, false, true, false},
    {"LogFifo", "RA", "RA.LOG", Planted::Fifo, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Files, PlantedFile, ::testing::ValuesIn(kPlanted),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
