// The two sysop keys that ask on the status line: a new security level for the caller
// (Alt-S) and the sysop's paging switch (Alt-O). Both read the local keyboard itself, not
// through the key buffers, and wait without limit: nothing is watched meanwhile.
#include <string_view>

#include "kit/files/page_status.h"
#include "kit/session/door_state.h"
#include "kit/session/security.h"
#include "kit/supervise/status_line.h"
#include "kit/supervise/sysop_keys.h"
#include "kit/util/fast_write.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr std::uint8_t kStatusRow1 = 23;  // rows of FastWrite, from 0
constexpr std::uint8_t kStatusRow2 = 24;
constexpr std::uint32_t kHighestLevel = 65535;

constexpr std::string_view kSecurityKeys{"\b\r\x1b" "0123456789"};
constexpr std::string_view kPagingAnswers{"HON"};  // 1, 2 and 3 in PageStat.RA
constexpr std::string_view kPagingKeys{"HON\x1b"};

// The next local key that is in the set, folded to upper case first when asked. An
// extended key comes as 0 and its scan code, and the scan code counts as a character.
char ReadPromptKey(std::string_view set, bool fold) {
  for (;;) {
    auto key = static_cast<char>(Host().ReadKey());
    if (fold) key = UpCaseChar(key);
    if (key != '\0' && set.find(key) != std::string_view::npos) return key;
  }
}

void BlankLowerStatusRow() { FastWrite(0, kStatusRow2, RepeatChar(' ', 80)); }

void RedrawStatusPage() {
  ShowStatusPage(static_cast<std::uint8_t>(Get(Door().ExitInfo, exit_info::StatusLinePage) + 10));
}

// One key of the security prompt applied to the value.
std::uint32_t ApplySecurityKey(std::uint32_t value, char key) {
  if (key == kBackspace) return value / 10;
  if (key < '0' || key > '9') return value;
  std::uint32_t longer = value * 10 + static_cast<std::uint32_t>(key - '0');
  return longer <= kHighestLevel ? longer : value;
}

}  // namespace

void SysopSecurity() {
  if (Door().StatusKeysLocked) return;
  std::uint8_t saved_attr = TextAttr();
  TextAttr() = StatusLineColour();
  std::uint32_t value = Get(Door().ExitInfo, exit_info::UserSecurity);
  bool first_key = true;
  BlankLowerStatusRow();
  char key = '\0';
  do {
    FastWrite(0, kStatusRow1, PadRight("Enter new security: " + LongToStr(static_cast<std::int32_t>(value)) + "_", 80));
    key = ReadPromptKey(kSecurityKeys, false);
    // Typing replaces the old value; backspace and Enter work on it.
    if (first_key && key != kBackspace && key != kEnter) value = 0;
    value = ApplySecurityKey(value, key);
    first_key = false;
  } while (key != kEnter && key != kEscape);
  if (key == kEnter) SetSecurity(static_cast<std::uint16_t>(value));
  RedrawStatusPage();
  TextAttr() = saved_attr;
}

void SysopPaging() {
  if (Door().StatusKeysLocked) return;
  Host().SpeakerOff();
  std::uint8_t saved_attr = TextAttr();
  TextAttr() = StatusLineColour();
  FastWrite(0, kStatusRow1, PadRight("Paging options: Paging Hours/Off/oN. (H/O/N)", 80));
  BlankLowerStatusRow();
  TextAttr() = saved_attr;
  char key = ReadPromptKey(kPagingKeys, true);
  if (key != kEscape) WritePageStatus(static_cast<std::uint8_t>(kPagingAnswers.find(key) + 1));
  RedrawStatusPage();
}

}  // namespace kovi
