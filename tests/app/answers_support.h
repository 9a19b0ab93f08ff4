// A whole run of the door on a caller whose answers go back to the BBS: norvel.cfg, one
// page of rules and LIMITS.RA installed, and EXITINFO.BBS afterwards compared byte for
// byte with the one the BBS left plus the change an answer makes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/session/exit_info.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace norvel {

inline constexpr std::string_view kWritten = "10:00";  // the simulated clock when the door ends

// norvel.cfg; ASK_HIDDEN as given, or no such line for nullptr.
inline std::string SettingsFile(const char* ask_hidden) {
  std::string cfg =
      "; test settings\r\nMENU_X_POS = 30\r\nMENU_Y_POS = 18\r\nWINDOW_X_POS = 5\r\nWINDOW_Y_POS = 3\r\n"
      "WINDOW_LENGTH = 12\r\nWINDOW_WIDTH = 70\r\nTEXT_COLOR = 7\r\nMENU_COLOR = 7\r\n"
      "LIGHTBAR_FOREGROUND_COLOR = 15\r\nLIGHTBAR_BACKGROUND_COLOR = 1\r\n"
      "BAR_1 = Next page\r\nBAR_2 = Back a page\r\nBAR_3 = I accept\r\nBAR_4 = I refuse\r\n"
      "BAR_5 = Stay visible\r\nBAR_6 = Be hidden\r\n"
      "HIDDEN_LEVEL = 20\r\nNORMAL_LEVEL = 50\r\nSTART_FLAG = A2\r\nNORMAL_FLAG = B1\r\n";
  if (ask_hidden != nullptr) cfg += "ASK_HIDDEN = " + std::string(ask_hidden) + "\r\n";
  return cfg;
}

// The door's directory: its settings and one page of rules, so that the first Enter ends
// the rules window.
inline void InstallDoor(kovi::testing::DoorSession& s, const std::string& settings) {
  s.WriteFile(s.DoorDir() / "norvel.cfg", settings);
  s.WriteFile(s.DoorDir() / "NORVEL.TXT", "1. Be kind.\r\n2. No spam.\r\n");
}

// LIMITS.RA as the BBS keeps it, upper-case name, levels in no particular order.
inline void InstallLimits(kovi::testing::DoorSession& s) {
  using kovi::testing::LimitsEntry;
  s.WriteFile(s.SystemDir() / "LIMITS.RA", kovi::testing::RecordFile({LimitsEntry(100, 120), LimitsEntry(10, 40),
                                                                       LimitsEntry(50, 90), LimitsEntry(20, 45)}));
}

inline void InvertBits(kovi::ExitInfoImage& e, kovi::ByteField field, std::uint8_t bits) {
  kovi::Set(e, field, static_cast<std::uint8_t>(kovi::Get(e, field) ^ bits));
}
inline void FlagBits(kovi::ExitInfoImage& e, std::size_t set, std::uint8_t clear, std::uint8_t add) {
  std::uint8_t& b = e[kovi::exit_info::UserFlags.offset + set];
  b = static_cast<std::uint8_t>((b & ~clear) | add);
}
// The limits that LIMITS.RA gives a level in a local session: the day's minutes less the
// 5 minutes already used, and the local download column.
inline void Limits(kovi::ExitInfoImage& e, std::uint16_t level, std::uint16_t minutes) {
  namespace f = kovi::exit_info;
  kovi::Set(e, f::UserSecurity, level);
  kovi::Set(e, f::TimeLimit, static_cast<std::uint16_t>(minutes - 5));
  kovi::Set(e, f::DownloadLimit, 1026);
}

// What an answer changes in the caller's record; a lambda that captures nothing.
using Change = void (*)(kovi::ExitInfoImage&);

// After a session on a caller with every byte of EXITINFO.BBS set: compares the file with
// the one the BBS left plus the expected change, byte for byte.
inline void ExpectWrittenBack(kovi::testing::DoorSession& s, Change change) {
  kovi::ExitInfoImage expected = s.exit_info;
  change(expected);
  kovi::Set(expected, kovi::exit_info::TimeOfCreation, kWritten);
  kovi::ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(after, expected) << "differing offsets: " << kovi::testing::DifferingOffsets(after, expected);
}

}  // namespace norvel
