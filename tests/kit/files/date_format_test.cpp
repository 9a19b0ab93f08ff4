// Display forms of the kit's dates, and flag sets as marks.
#include "kit/files/date_format.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "kit/session/door_state.h"
#include "platform/sim/sim_platform.h"

namespace kovi {
namespace {

// These tests compare the text made from date strings and flag bytes with tables of expected
// results. Each date gives nine characters, padded with spaces where needed, and "Invalid" is
// padded likewise. The fixture resets the door state because format 0 looks up the caller's own
// format there.
class DateFormat : public ::testing::Test {
 protected:
  void SetUp() override { ResetDoorState(sim_); }
  void CallerFormat(std::uint8_t f) { Set(Door().ExitInfo, exit_info::UserDateFormat, f); }
  platform::SimPlatform sim_{std::filesystem::temp_directory_path().string()};
};

struct DateCase {
  std::string_view date;
  std::uint8_t format;
  std::string_view shown;
};

// Fields are read at fixed positions, so "1-5-96" is invalid while " 3/ 5/96" passes with its
// spaces kept.
TEST_F(DateFormat, EachFormatFromTheFieldsAsWritten) {
  constexpr std::array<DateCase, 14> cases{{
      {"03-05-96", 1, "05-03-96 "},
      {"03-05-96", 2, "03-05-96 "},
      {"03-05-96", 3, "96-03-05 "},
      {"03-05-96", 4, "05-Mar-96"},
      {"03-05-96", 9, "05-Mar-96"},
      {"12-25-00", 4, "25-Dec-00"},
      {"02-31-96", 1, "31-02-96 "},    // no check of the day against the month
      {" 3/ 5/96", 1, " 5- 3-96 "},    // fields by position, not re-padded
      {"03-05-96 junk", 2, "03-05-96 "},
      {"13-01-96", 1, "Invalid  "},
      {"00-10-96", 4, "Invalid  "},
      {"1-5-96", 2, "Invalid  "},
      {"03-32-96", 3, "Invalid  "},
      {"", 1, "Invalid  "},
  }};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDate(c.date, c.format), c.shown) << c.date << " format " << +c.format;
  }
}

// A stored format of 0 or 7 falls back to the form with the month's name.
TEST_F(DateFormat, FormatZeroIsTheCallersOwn) {
  CallerFormat(3);
  EXPECT_EQ(FormatDate("03-05-96", 0), "96-03-05 ");
  CallerFormat(0);
  EXPECT_EQ(FormatDate("03-05-96", 0), "05-Mar-96");
  CallerFormat(7);
  EXPECT_EQ(FormatDate("03-05-96", 0), "05-Mar-96");
}

// The lowest bit comes first: 160 is 128 + 32, bits 7 and 5, so the eighth and sixth marks are
// set.
TEST(FlagsToStr, EightMarksFlagOneFirst) {
  constexpr std::array<std::pair<std::uint8_t, std::string_view>, 5> cases{{
      {0, "--------"}, {1, "X-------"}, {160, "-----X-X"}, {255, "XXXXXXXX"}, {128, "-------X"},
  }};
  for (auto [flags, marks] : cases) EXPECT_EQ(FlagsToStr(flags), marks) << +flags;
}

}  // namespace
}  // namespace kovi
