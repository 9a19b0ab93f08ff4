// Ctrl-K macros: Ctrl-K followed by one character inserts a value about the system or
// the session, or starts one of the collecting forms. One table, character to value.
#include "kit/files/date_format.h"
#include "kit/files/lang_text.h"
#include "kit/input/fossil.h"
#include "kit/output/display_code_parts.h"
#include "kit/output/output_channel.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/util/clock_text.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

// TakeCollected cuts off the first character without looking at it, so a buffer started without
// this marker would lose the first character collected.
constexpr std::string_view kMarker = "x";
constexpr std::uint16_t kFirstWeekdayText = 251;  // Sunday; Saturday is 257

// With the field as a template argument the function itself takes nothing, and so fits the pointer
// in Macro.
template <auto Field>
ShortString Number() {
  return LongToStr(Get(Door().ExitInfo, Field));
}

template <auto Field>
ShortString Text() {
  return Get(Door().ExitInfo, Field);
}

template <std::size_t Word>
ShortString MsgInfo() {
  return MsgInfoWord(Word);
}

// The clock's weekday counts from 0 for Sunday: a Wednesday is 3 and asks for text 254.
ShortString Weekday() { return GetLangText(static_cast<std::uint16_t>(kFirstWeekdayText + Host().Now().weekday)); }

ShortString ShortWeekday() {
  ShortString name = Weekday();
  name.Truncate(3);
  return name;
}

ShortString TimeNow() { return TimeStr(false, false); }
ShortString Today() { return FormatDate(DateStr(), 0); }
ShortString TwoZeros() { return "00"; }
ShortString Node() { return PadLeftWith(LongToStr(Door().NodeNumber), 2, '0'); }

// Lowering DTR is the usual signal for a modem to drop the call; a local session has no line to
// drop.
ShortString HangUp() {
  if (!Door().LocalMode) SetDtr(false);
  return {};
}

// The marker takes one place in the buffer, and CollectColour acts once the buffer is full: after
// "1F" it holds "x1F", and the attribute becomes 0x1F, bright white on blue.
ShortString StartColour() {
  Door().ColorBuffer = kMarker;
  return {};
}

ShortString ClearToEnd() {
  DoorClrEol();
  return {};
}

ShortString StartTextNumber() {
  Door().TextNoBuffer = kMarker;
  return {};
}

ShortString StartFileName() {
  Door().FileNameBuffer = kMarker;
  return {};
}

struct Macro {
  char key;
  ShortString (*value)();
};

// Letters stand here as capitals because SystemMacro folds the key before it compares; a row under
// a small letter would never match.
constexpr Macro kSystemMacros[] = {
    {'1', Number<exit_info::UserMsgArea>},
    {'2', Number<exit_info::UserFileArea>},
    {'A', Number<exit_info::SystemCallCount>},
    {'B', Text<exit_info::LastCallerName>},
    {'C', MsgInfo<2>},  // total messages
    {'D', MsgInfo<0>},  // lowest message number
    {'E', MsgInfo<1>},  // highest message number
    {'F', Number<exit_info::PageCount>},
    {'G', Weekday},
    {'H', UserCount},
    {'I', TimeNow},
    {'J', Today},
    {'M', Number<exit_info::UserElapsed>},
    {'N', TwoZeros},
    {'O', Number<exit_info::TimeLimit>},
    {'P', TwoZeros},
    {'R', Number<exit_info::BaudRate>},
    {'S', ShortWeekday},
    {'V', Text<exit_info::EventStartTime>},
    {'W', Node},
    {'X', HangUp},
    {'[', StartColour},
    {'\\', ClearToEnd},
    {']', StartTextNumber},
    {'!', StartFileName},
};

}  // namespace

// An unknown character inserts nothing; it is swallowed.
ShortString SystemMacro(char c) {
  char key = UpCaseChar(c);
  for (const Macro& macro : kSystemMacros) {
    // The function runs only on a match, so the rows that act rather than insert do so just when
    // their own character arrives.
    if (macro.key == key) return macro.value();
  }
  return {};
}

}  // namespace kovi
