// The DOS clock as the kit's date and time texts, on the simulated clock.
#include "kit/util/clock_text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/session/door_state.h"
#include "platform/sim/sim_platform.h"

namespace kovi {
namespace {

// Sets the simulated clock to chosen moments and compares the texts DateStr and TimeStr give for
// them. SetUp hands sim_ to ResetDoorState first, because the two functions take no clock argument
// and each test must set the clock they read. At therefore has to run before each text is asked
// for.
class ClockText : public ::testing::Test {
 protected:
  void SetUp() override { ResetDoorState(sim_); }
  void At(int year, int month, int day, int hour, int minute, int second, int hundredths) {
    sim_.SetDateTime({year, month, day, 0, hour, minute, second, hundredths});
  }
  platform::SimPlatform sim_{std::filesystem::temp_directory_path().string()};
};

TEST_F(ClockText, DateIsMonthFirstWithTwoDigitFields) {
  At(1996, 3, 5, 12, 0, 0, 0);
  EXPECT_EQ(DateStr(), "03-05-96");
  At(2000, 12, 31, 12, 0, 0, 0);
  EXPECT_EQ(DateStr(), "12-31-00");
  At(2009, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(DateStr(), "01-01-09");
}

TEST_F(ClockText, TimeHasTheFieldsTheFlagsAskFor) {
  At(1996, 3, 5, 4, 7, 9, 3);
  EXPECT_EQ(TimeStr(false, false), "04:07");
  EXPECT_EQ(TimeStr(true, false), "04:07:09");
  // The hundredths follow a dot even with the seconds left out, and are padded to two digits.
  EXPECT_EQ(TimeStr(false, true), "04:07.03");
  EXPECT_EQ(TimeStr(true, true), "04:07:09.03");
  At(1996, 3, 5, 23, 59, 58, 99);
  EXPECT_EQ(TimeStr(true, true), "23:59:58.99");
}

}  // namespace
}  // namespace kovi
