/*
 * Turns the caller's record and the session state into the two text lines of a status page.
 * BuildStatusPage picks a builder from a table by page number; the builders read the state afresh
 * and place their texts at fixed columns, so a page is a snapshot of the moment it was built. Only
 * the chat marker is drawn here, over lines already on the screen. The live refresh rewrites the
 * minutes and the clock in place, so their columns here must match the header's constants.
 */
#include "kit/supervise/status_pages.h"

#include <array>

#include "kit/files/date_format.h"
#include "kit/files/page_status.h"
#include "kit/session/door_state.h"
#include "kit/supervise/caller_age.h"
#include "kit/supervise/status_line.h"
#include "kit/util/clock_text.h"
#include "kit/util/fast_write.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

namespace ei = exit_info;

constexpr std::uint8_t kDayMonthYear = 4;  // date format "DD-Mmm-YY"

// Fixed texts of the kit: its credits (page 6), the EMSI labels (page 7) and the help of
// the sysop keys (page 9; characters 24 and 25 are the up and down arrows).
constexpr std::string_view kCreditsUpper = "A door for Remote Access";
constexpr std::string_view kCreditsLower = "made with the KOVI door kit v3.00";
constexpr std::string_view kNoEmsiText = "No EMSI session";
constexpr std::string_view kEmsiSoftwareLabel = "EMSI software: ";
constexpr std::string_view kEmsiRequestsLabel = "EMSI requests: ";
constexpr std::string_view kHelpUpper = "ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS";
constexpr std::string_view kHelpLower =
    "    [S]ecurity [O]verride Paging  \x18-Inc Time \x19-Dec Time  [F1]-[F7]=Extra Stats";

template <typename F>
auto Info(F field) {
  return Get(Door().ExitInfo, field);
}

ShortString Number(std::int64_t value) { return LongToStr(static_cast<std::int32_t>(value)); }

ShortString First(std::string_view text, std::size_t count) { return text.substr(0, count); }

// `text` appended so that it starts at screen column `column` + 1 (or right after the
// line, when that is longer).
ShortString At(std::string_view line, std::size_t column, std::string_view text) {
  // Columns count from 0 as FastWrite's do: At("ab", 5, "X") gives "ab", three blanks and "X". A
  // longer line is not cut, so callers shorten it first where the column must hold.
  return PadRight(line, static_cast<std::uint8_t>(column)) + text;
}

// "Name of Place at 38400/ARQ bps": the connection, with the modem's error-free suffix.
ShortString ConnectionText() {
  ShortString line = Info(ei::UserName) + " of " + Info(ei::UserLocation) + " at " + Number(Info(ei::BaudRate));
  if (Info(ei::ErrorFreeConnect)) {
    ShortString suffix = Get(Door().ModemImage, modem_ra::ErrorFreeSuffix);
    // The modem's suffix may come with or without its slash: "ARQ" and "/ARQ" both give "/ARQ".
    // The empty test comes first, so that suffix[0] is read only when there is one.
    if (suffix.empty() || suffix[0] != '/') line += '/';
    line += suffix;
  }
  return line + " bps";
}

ShortString TerminalMarks(ShortString line) {
  const DoorState& d = Door();
  // RIP is shown alone. Otherwise "[ANSI]" fills columns 43 to 48 and "[AVT]" 50 to 54, which
  // leaves column 56 free for the chat marker.
  if (Info(ei::RipMode)) return At(line, 43, "[RIP]");
  if (d.AnsiMode) line = At(line, 43, "[ANSI]");
  if (d.AvatarMode) line = At(line, 50, "[AVT]");
  return line;
}

// Out of line: the page's strings take 2 KiB of stack, which the look at PageStat.RA
// (file services a few calls deep) would otherwise have below it, the deepest the stack
// goes in a session.
[[gnu::noinline]] StatusPageLines CallerSummaryLines(bool paging) {
  ShortString upper = ConnectionText();
  // The connection is cut to 50 characters so that "[EMSI]" lands on columns 51 to 56; the cut to
  // 57 below then keeps that mark whole.
  if (Info(ei::EmsiSession)) upper = At(First(upper, 50), 51, "[EMSI]");
  upper = At(First(upper, 57), 58, paging ? "[PAGE ON]" : "[PAGE OFF]");
  upper = At(upper, 69, "[Line:" + PadLeft(Number(Door().NodeNumber), 2) + "]");
  // 10 + 5 + 7 characters put the minutes at column 22, which must stay equal to kMinutesColumn
  // for a security level of up to five characters.
  ShortString lower = "Security: " + PadRight(Number(Info(ei::UserSecurity)), 5) + " Time: " + MinutesText();
  if (Info(ei::SysopNext)) lower = At(lower, 38, "[SN]");
  lower = At(TerminalMarks(lower), 69, "[F9]=Help");
  return {upper, lower};
}

// The argument is evaluated before the call, so the file services have returned before the page's
// strings take their stack.
StatusPageLines CallerSummary() { return CallerSummaryLines(PagingAllowed()); }

ShortString PhoneColumn(std::string_view label, TextField phone) {
  // Label and number fill 22 columns; a longer number runs on to 29 at most and pushes the rest of
  // the line right.
  return First(PadRight(label + Info(phone), 22), 29);
}

StatusPageLines PhonesAndCalls() {
  ShortString upper = PhoneColumn("Voice#: ", ei::UserVoicePhone) + "Last Call    : " + Info(ei::UserLastTime) +
                      " on " + FormatDate(Info(ei::UserLastDate), kDayMonthYear) + "  First Call : " +
                      FormatDate(Info(ei::UserFirstDate), kDayMonthYear);
  ShortString lower = PhoneColumn("Data #: ", ei::UserDataPhone) + "Times Called : " + Number(Info(ei::UserCallCount));
  lower = At(lower, 47, "Age : " + Number(CallerAge()));
  lower = At(lower, 58, "Birthdate : " + FormatDate(Info(ei::UserBirthDate), kDayMonthYear));
  return {upper, lower};
}

StatusPageLines TransfersAndFlags() {
  ShortString uploads = "UpLoads: " + Number(Info(ei::UserUploadsK)) + "k, " + Number(Info(ei::UserUploads)) + " files";
  ShortString upper = At(uploads, 32, "Downloads: " + Number(Info(ei::UserDownloadsK)) + "k, " +
                                          Number(Info(ei::UserDownloads)) + " files");
  auto flags = Get(Door().ExitInfo, ei::UserFlags);
  ShortString lower = "Flags: (A):" + FlagsToStr(flags[0]) + "  (B):" + FlagsToStr(flags[1]) + "  (C):" +
                      FlagsToStr(flags[2]) + "  (D):" + FlagsToStr(flags[3]);
  return {upper, lower};
}

StatusPageLines SystemAndEvent() {
  ShortString upper = "Last Caller: " + Info(ei::LastCallerName) + "    Total System Calls : " +
                      Number(Info(ei::SystemCallCount));
  // The same column as kClockColumn, where RefreshClock overwrites these 12 characters.
  upper = At(upper, 67, ClockText());
  ShortString lower = Info(ei::EventStatus) == 1
                          ? "Next Event: " + Info(ei::EventStartTime) + ", errlvl: " + Number(Info(ei::EventErrorLevel))
                          : ShortString("Next Event: none, errlvl: 0");
  // Trimmed first, so that a comment of blanks alone adds no "Com:" label.
  ShortString comment = Trim(Info(ei::UserComment));
  if (!comment.empty()) lower += ", Com: " + comment;
  return {upper, lower};
}

StatusPageLines MessagesAndHandle() {
  ShortString upper = At("Msgs posted    : " + Number(Info(ei::UserMsgsPosted)), 29,
                         "Highread : " + Number(Info(ei::UserLastRead)));
  ShortString language = Get(Door().LanguageRecord, language_ra::Name);
  // A seven-letter name starts at offset 58 and fills 58 to 64. The subtraction is unsigned and
  // needs a name of at most 65 characters.
  upper = At(upper, 65 - language.size(), language);  // the name ends at column 65
  upper = At(upper, 67, "Group : " + Number(Info(ei::UserGroup)));
  ShortString lower = At("Netmail credit : " + Number(Info(ei::UserCredit)), 29, "Handle   : " + Info(ei::UserHandle));
  return {upper, lower};
}

ShortString Centred(std::string_view text) {
  // A text of 24 characters gets 40 - 12 = 28 blanks, which leaves 28 more on an 80-column line.
  return RepeatChar(' ', static_cast<std::uint8_t>(40 - text.size() / 2)) + text;
}

StatusPageLines Credits() { return {Centred(kCreditsUpper), Centred(kCreditsLower)}; }

// The software's name on the upper line, its version (the part after the last blank) at
// the start of the lower one, and the EMSI requests at its right end.
StatusPageLines EmsiDetails() {
  if (!Info(ei::EmsiSession)) return {kNoEmsiText, {}};
  ShortString software = Info(ei::EmsiSoftware);
  ShortString upper = kEmsiSoftwareLabel + software;
  ShortString lower;
  // The software's name is tested, not the upper line, whose label has blanks of its own. "Term
  // 1.20" leaves "Term " above and "1.20" for below; the version must be copied before the upper
  // line is truncated.
  if (software.view().find(' ') != std::string_view::npos) {
    std::size_t last = upper.view().rfind(' ');
    lower = upper.view().substr(last + 1);
    upper.Truncate(last + 1);
  }
  lower = kEmsiRequestsLabel + lower;
  ShortString requests = Info(ei::EmsiRequests);
  return {upper, At(lower, 79 - requests.size(), requests)};
}

// Unlike page 10, this page keeps the status line's colour and its two rows outside the window.
StatusPageLines BlankLines() { return {"   ", "   "}; }

StatusPageLines SysopKeyHelp() { return {kHelpUpper, kHelpLower}; }

// ShowStatusPage pads the empty texts to full width in the plain colour, which wipes the page
// shown before.
StatusPageLines NoStatusLine() { return {}; }

using PageBuilder = StatusPageLines (*)();

// Position decides the page: entry 0 is page 1. A missing entry would still compile and leave a
// null pointer at the end.
constexpr std::array<PageBuilder, kStatusPageCount> kPageBuilders{
    CallerSummary,      // 1
    PhonesAndCalls,     // 2
    TransfersAndFlags,  // 3
    SystemAndEvent,     // 4
    MessagesAndHandle,  // 5
    Credits,            // 6
    EmsiDetails,        // 7
    BlankLines,         // 8
    SysopKeyHelp,       // 9
    NoStatusLine,       // 10
};

}  // namespace

StatusPageLines BuildStatusPage(std::uint8_t page) {
  // Page 0 would wrap around in the index below. Numbers 11 to 20, which ask for a redraw, are
  // reduced by ShowStatusPage before they get here.
  if (page < 1 || page > kStatusPageCount) return {};
  return kPageBuilders[page - 1u]();
}

ShortString MinutesText() { return Number(Info(ei::TimeLimit)) + " mins "; }

ShortString ClockText() { return "[Time:" + TimeStr(false, false) + "]"; }

void DrawWantsChatMarker() {
  // The text colour is shared by all local output, so it is put back after the marker.
  std::uint8_t saved = TextAttr();
  TextAttr() = ChatRequestColour();
  FastWrite(kWantsChatColumn, kLowerStatusRow, kWantsChatMarker);
  TextAttr() = saved;
}

}  // namespace kovi
