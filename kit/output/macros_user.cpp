// Ctrl-F macros: Ctrl-F followed by one character inserts a value from the caller's
// user record. One table, character to value.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "kit/files/date_format.h"
#include "kit/files/lang_text.h"
#include "kit/files/language_ra.h"
#include "kit/output/display_code_parts.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

// Language texts: "ON " and "OFF"; the date format names 477 to 480; "Nobody"; the sexes.
constexpr std::uint16_t kYesText = 117;
constexpr std::uint16_t kNoText = 118;
// One below the first name, because the caller's format number is added to it and counts from 1:
// format 1 gives text 477, format 4 gives 480.
constexpr std::uint16_t kDateFormatTexts = 476;
constexpr std::uint16_t kNobodyText = 489;
constexpr std::uint16_t kSexTexts = 651;

// Read afresh by each macro, so a value changed during the session shows in the next text that
// asks for it.
const ExitInfoImage& Info() { return Door().ExitInfo; }

template <auto Field>
ShortString Number() {
  return LongToStr(Get(Info(), Field));
}

template <auto Field>
ShortString Text() {
  return Get(Info(), Field);
}

// The second argument is the same 0 that Ctrl-K J passes, so both macro families show dates alike,
// whatever format the caller's record names.
template <auto Field>
ShortString Date() {
  return FormatDate(Get(Info(), Field), 0);
}

template <std::size_t Set>
ShortString Flags() {
  return FlagsToStr(Get(Info(), exit_info::UserFlags)[Set]);
}

ShortString YesNo(bool on) { return GetLangText(on ? kYesText : kNoText); }

// Bit counts from 0 at the low end. With Bit 3, an attribute byte of 0x08 shifts down to 1 and
// shows the "ON " text; 0x07 shifts to 0 and shows "OFF".
template <auto Field, int Bit>
ShortString FlagBit() {
  return YesNo(((Get(Info(), Field) >> Bit) & 1) != 0);
}

ShortString Unknown() { return "Unknown"; }

// Everything before the first blank. Without a blank, find returns npos and substr takes the whole
// name; a name that begins with a blank gives an empty text.
ShortString FirstName() {
  ShortString name = Get(Info(), exit_info::UserName);
  return name.view().substr(0, name.view().find(' '));
}

ShortString DateFormatName() {
  return GetLangText(static_cast<std::uint16_t>(kDateFormatTexts + Get(Info(), exit_info::UserDateFormat)));
}

// Tests the same field as ForwardTo, so the two macros agree: "OFF" here goes with the "Nobody"
// text there.
ShortString Forwarding() { return YesNo(!Get(Info(), exit_info::UserForwardTo).empty()); }

ShortString ForwardTo() {
  ShortString to = Get(Info(), exit_info::UserForwardTo);
  return to.empty() ? GetLangText(kNobodyText) : to;
}

// Integer division by the count plus one. A count of -1 would make that a division by
// zero, which is not carried out: the ratio is then shown as 0. The sums are taken wide
// enough that no count overflows them.
ShortString Ratio(std::int32_t dividend, std::int32_t count) {
  std::int64_t divisor = std::int64_t{count} + 1;
  if (divisor == 0) return "0";
  // The plus one lets a caller without uploads have a ratio: 10 downloads and 0 uploads give 10 /
  // 1 = 10, while 3 uploads give 10 / 4 = 2, the fraction dropped.
  std::int64_t quotient = std::int64_t{dividend} / divisor;
  // Only the upper end needs a limit. The one quotient outside 32 bits is the lowest dividend
  // divided by -1 (a count of -2), which is 2147483648 and is shown as 2147483647.
  return LongToStr(static_cast<std::int32_t>(std::min<std::int64_t>(quotient, std::numeric_limits<std::int32_t>::max())));
}

ShortString FilesRatio() { return Ratio(Get(Info(), exit_info::UserDownloads), Get(Info(), exit_info::UserUploads)); }

ShortString KilobytesRatio() {
  return Ratio(Get(Info(), exit_info::UserDownloadsK), Get(Info(), exit_info::UserUploadsK));
}

// Taken from the language record, not from the exit information that the other caller values come
// from.
ShortString LanguageName() { return Get(Door().LanguageRecord, language_ra::Name); }

ShortString Sex() { return GetLangText(static_cast<std::uint16_t>(kSexTexts + Get(Info(), exit_info::UserSex))); }

// The field holds a character code, so it is shown as that character and not as a number. The
// length is given because a lone char has no terminating zero.
ShortString Protocol() {
  char c = static_cast<char>(Get(Info(), exit_info::UserDefaultProtocol));
  return ShortString(std::string_view(&c, 1));
}

// The letter selects FGROUPS.RA or MGROUPS.RA. Groups count from 1, so group 3 is the record at
// index 2; group 0, or a list that cannot be opened or is too short, inserts nothing.
ShortString FileGroupName() { return GroupName('F', Get(Info(), exit_info::UserFileGroup)); }
ShortString MessageGroupName() { return GroupName('M', Get(Info(), exit_info::UserMsgGroup)); }

struct Macro {
  char key;
  ShortString (*value)();
};

// Keys must be unique, since the search stops at the first match, and letters must be capitals,
// since UserMacro folds small ones first. A character without a row, such as '7' or '9', inserts
// nothing.
constexpr Macro kUserMacros[] = {
    {'A', Text<exit_info::UserName>},
    {'B', Text<exit_info::UserLocation>},
    {'C', Unknown},
    {'D', Text<exit_info::UserDataPhone>},
    {'E', Text<exit_info::UserVoicePhone>},
    {'F', Date<exit_info::UserLastDate>},
    {'G', Text<exit_info::UserLastTime>},
    {'H', Flags<0>},
    {'I', Flags<1>},
    {'J', Flags<2>},
    {'K', Flags<3>},
    {'L', Number<exit_info::UserCredit>},
    {'M', Number<exit_info::UserMsgsPosted>},
    {'N', Number<exit_info::UserLastRead>},
    {'O', Number<exit_info::UserSecurity>},
    {'P', Number<exit_info::UserCallCount>},
    {'Q', Number<exit_info::UserUploads>},
    {'R', Number<exit_info::UserUploadsK>},
    {'S', Number<exit_info::UserDownloads>},
    {'T', Number<exit_info::UserDownloadsK>},
    {'U', Number<exit_info::UserElapsed>},
    {'V', Number<exit_info::UserScreenLength>},
    {'W', FirstName},
    {'X', FlagBit<exit_info::UserAttributes, 3>},
    {'Y', FlagBit<exit_info::UserAttributes, 2>},
    {'Z', FlagBit<exit_info::UserAttributes, 1>},
    {'0', FlagBit<exit_info::UserAttributes, 6>},
    {'1', FlagBit<exit_info::UserAttributes, 7>},
    {'2', FlagBit<exit_info::UserAttributes2, 0>},
    {'3', Text<exit_info::UserHandle>},
    {'4', Date<exit_info::UserFirstDate>},
    {'5', Date<exit_info::UserBirthDate>},
    {'6', Date<exit_info::UserSubDate>},
    {'8', FlagBit<exit_info::UserAttributes2, 1>},
    {';', FlagBit<exit_info::UserAttributes2, 2>},
    {'(', FlagBit<exit_info::UserAttributes2, 7>},
    {'<', DateFormatName},
    {'=', Forwarding},
    {'>', ForwardTo},
    {'?', FilesRatio},
    {'@', KilobytesRatio},
    {'[', Number<exit_info::DownloadLimit>},
    {'\\', LanguageName},
    {']', Text<exit_info::UserComment>},
    {'$', Text<exit_info::UserAddress1>},
    {'%', Text<exit_info::UserAddress2>},
    {'&', Text<exit_info::UserAddress3>},
    {'\'', Sex},
    {'!', Protocol},
    {'*', Number<exit_info::UserFileGroup>},
    {'+', Number<exit_info::UserMsgGroup>},
    {'#', FileGroupName},
    {')', MessageGroupName},
};

}  // namespace

// Only a to z are folded here; an unknown character inserts nothing and is swallowed.
ShortString UserMacro(char c) {
  // Moves a small letter by its distance from 'a', so 'c' becomes 'C'; digits and punctuation pass
  // unchanged and keep their own rows.
  char key = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  for (const Macro& macro : kUserMacros) {
    if (macro.key == key) return macro.value();
  }
  return {};
}

}  // namespace kovi
