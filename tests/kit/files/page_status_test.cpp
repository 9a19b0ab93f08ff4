// The sysop's paging switch in PageStat.RA and the paging hours of CONFIG.RA.
#include "kit/files/page_status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/door_session.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

// PageStat.RA lies in the system directory, not in the current one.
class PageStatus : public ::testing::Test {
 protected:
  PageStatus() : sim_(dir_.path().string()) {
    ResetDoorState(sim_);
    std::filesystem::create_directories(dir_.path() / "RA");
    Door().SystemDir = dir_ / "RA/";
  }
  void PageStat(std::string_view bytes) const { dir_.Write("RA/PageStat.RA", bytes); }

  testing::TempDir dir_;
  platform::SimPlatform sim_;
};

TEST_F(PageStatus, TheFirstLineIsTheSwitch) {
  struct Case {
    std::optional<std::string> file;  // nothing: no file
    int status;
  };
  const Case cases[] = {
      {std::nullopt, 1},      {"2\r\n", 2},          {"3\r\n", 3},     {"1\r\n", 1},
      {"  3\r\nextra\r\n", 3}, {"2", 2},             {"", 1},          {"\r\n2\r\n", 1},
      {"2 \r\n", 1},          {"2x\r\n", 1},          {"+2\r\n", 1},    {"258\r\n", 2},
      {"\t2\r\n", 1},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.path() / "RA" / "PageStat.RA");
    if (c.file) PageStat(*c.file);
    EXPECT_EQ(ReadPageStatus(), c.status) << (c.file ? *c.file : "(no file)");
  }
}

TEST_F(PageStatus, TheCurrentDirectoryIsNotLookedAt) {
  dir_.Write("PageStat.RA", "2\r\n");
  EXPECT_EQ(ReadPageStatus(), 1);
}

TEST_F(PageStatus, WrittenStatusIsReadBack) {
  PageStat("3\r\nold second line\r\n");
  WritePageStatus(2);
  EXPECT_EQ(dir_.Read("RA/PageStat.RA"), "2\r\n");
  EXPECT_EQ(ReadPageStatus(), 2);
}

struct HoursCase {
  const char* pagestat;  // nullptr: no file
  const char* start;
  const char* end;
  int hour;
  int minute;
  bool allowed;
};

void PrintTo(const HoursCase& c, std::ostream* os) {
  *os << (c.pagestat ? c.pagestat : "-") << " [" << c.start << "," << c.end << "] at " << c.hour << ":" << c.minute;
}

class PagingHours : public PageStatus, public ::testing::WithParamInterface<HoursCase> {};

// 5 March 1996 is a Tuesday (day 2); the other days carry hours that would answer
// otherwise.
TEST_P(PagingHours, AllowsPagingStrictlyBetweenTheLimits) {
  const HoursCase& c = GetParam();
  for (std::size_t day = 0; day < 7; ++day) {
    Set(Door().ConfigImage, config_ra::PagingStartOf(day), "00:00");
    Set(Door().ConfigImage, config_ra::PagingEndOf(day), "00:01");
  }
  Set(Door().ConfigImage, config_ra::PagingStartOf(2), c.start);
  Set(Door().ConfigImage, config_ra::PagingEndOf(2), c.end);
  if (c.pagestat != nullptr) PageStat(c.pagestat);
  sim_.SetDateTime({1996, 3, 5, 2, c.hour, c.minute, 30, 0});
  EXPECT_EQ(PagingAllowed(), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PagingHours,
    ::testing::Values(
        // The switch wins over the hours.
        HoursCase{"2\r\n", "00:00", "23:59", 12, 0, false}, HoursCase{"3\r\n", "08:00", "09:00", 12, 0, true},
        // A blank first line, or a value other than 1 to 3, follows the hours.
        HoursCase{"\r\n", "08:00", "22:00", 12, 0, true}, HoursCase{"\r\n", "08:00", "22:00", 23, 0, false},
        HoursCase{"7\r\n", "08:00", "22:00", 12, 0, true}, HoursCase{"7\r\n", "08:00", "22:00", 7, 0, false},
        // Both limits are exclusive.
        HoursCase{nullptr, "08:00", "22:00", 8, 0, false}, HoursCase{nullptr, "08:00", "22:00", 8, 1, true},
        HoursCase{nullptr, "08:00", "22:00", 21, 59, true}, HoursCase{nullptr, "08:00", "22:00", 22, 0, false},
        // Hours running past midnight.
        HoursCase{nullptr, "22:00", "06:00", 23, 30, true}, HoursCase{nullptr, "22:00", "06:00", 5, 59, true},
        HoursCase{nullptr, "22:00", "06:00", 12, 0, false}, HoursCase{nullptr, "22:00", "06:00", 22, 0, false},
        HoursCase{nullptr, "22:00", "06:00", 6, 0, false},
        // Equal limits leave out that minute only; empty ones allow every minute.
        HoursCase{nullptr, "10:00", "10:00", 10, 0, false}, HoursCase{nullptr, "10:00", "10:00", 10, 1, true},
        HoursCase{nullptr, "", "", 0, 0, true}, HoursCase{nullptr, "", "", 13, 13, true},
        // Texts compare byte by byte: "9:00" sorts after "10:00".
        HoursCase{nullptr, "9:00", "10:00", 12, 0, false}));

TEST(PageStatusFailure, AFileThatCannotBeWrittenIsARunTimeFailure) {
  testing::DoorSession s;
  s.Install();
  int code = s.Run([] {
    OpenSession();
    Door().SystemDir = "C:\\NOWHERE\\";
    WritePageStatus(2);
    ADD_FAILURE() << "the write went on";
  });
  EXPECT_NE(code, 0);
  EXPECT_NE(s.LogText().find("Runtime error " + std::to_string(code) + " at "), std::string::npos) << s.LogText();
}

}  // namespace
}  // namespace kovi
