/*
 * Runs one visit to the door: the caller's call is added to the shared list, the list is turned
 * round so the newest comes first, and the caller pages through it until leaving. If the call
 * could not be added, the list is only read, and nothing is marked as the caller's own. Browse
 * keeps the page number and takes the keys, while ShowPage draws a whole screen from that number
 * and keeps no state between calls.
 */
#include "door.h"

#include <cstdio>
#include <string>
#include <vector>

#include <kovi/kovi.h>

#include "calls.h"
#include "texts.h"

namespace lastcallers {
namespace {

using kovi::Colour;
using kovi::KeyName;

constexpr std::size_t kPageLines = 10;

std::string ListPath() { return std::string(kovi::DoorDirectory().view()) + "LASTCALL.TXT"; }

std::string Now() {
  const platform::DateTime t = kovi::Host().Now();
  char text[32];
  // The remainders hold each number to two digits, which keeps the width fixed at 14 characters:
  // the year 2031 becomes 31.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", t.month % 100, t.day % 100, t.year % 100,
                t.hour % 100, t.minute % 100);
  return text;
}

// Text from the list (another caller's name) cut or padded to `width` and shown as it is.
void Column(std::string_view text, std::uint8_t width) {
  kovi::DoorWrite(kovi::LiteralText(kovi::PadRight(text.substr(0, width), width).view()));
}

void ShowPage(const std::vector<Call>& newest_first, std::size_t page, const Call* mine) {
  // Rounds up, so 10 calls make one page and 11 make two; an empty list still shows as page 1/1.
  const std::size_t pages = newest_first.empty() ? 1 : (newest_first.size() + kPageLines - 1) / kPageLines;
  kovi::DoorClrScr();
  kovi::SetColours(Colour::Yellow, Colour::Blue);
  const kovi::CallerRecord caller = kovi::Caller();
  // Appended piece by piece: GCC 12's optimiser warns wrongly on a chain of + here.
  std::string title = " ";
  title.append(text::kTitle);
  if (!caller.bbs_name.empty()) title.append(" of ").append(caller.bbs_name);
  Column(title, 60);
  std::string count = "page ";
  count.append(std::to_string(page + 1)).append("/").append(std::to_string(pages)).append(" ");
  // The title's 60 columns and these 19 fill 79, leaving the last column of an 80-column screen
  // free.
  kovi::DoorWrite(kovi::PadLeft(count, 19).view());
  kovi::SetColours(Colour::LightCyan, Colour::Black);
  kovi::DoorWriteLine();
  kovi::DoorWriteLine(text::kHeads);
  // The list holds this caller's call alone, so the message goes above it.
  if (mine != nullptr && newest_first.size() == 1) {
    kovi::DoorTextColor(Colour::LightGray);
    kovi::DoorWriteLine(text::kNobodyElse);
  }
  // Page 1 covers the indexes 10 to 19, or fewer when the list ends sooner.
  for (std::size_t i = page * kPageLines; i < newest_first.size() && i < (page + 1) * kPageLines; ++i) {
    const Call& call = newest_first[i];
    // Only the first entry can be the caller's own, so an equal call further down is not
    // highlighted. The comparison holds even for a name with a '|' in it, because AddCall returns
    // the call as it was given, not as read back from its line.
    const bool own = i == 0 && mine != nullptr && call == *mine;
    kovi::DoorTextColor(Colour::DarkGray);
    Column(call.when, 16);
    kovi::DoorTextColor(Colour::Cyan);
    Column(std::to_string(call.node), 6);
    kovi::DoorTextColor(own ? Colour::LightGreen : Colour::Yellow);
    Column(call.name, 27);
    kovi::DoorTextColor(Colour::LightGray);
    Column(call.location.empty() ? text::kUnknownPlace : call.location, 28);
    kovi::DoorWriteLine();
  }
  kovi::DoorTextColor(Colour::White);
  kovi::DoorWriteLine();
  kovi::DoorWrite(text::kKeys);
}

// The caller turns the pages until leaving. `mine`: this caller's call, first in the
// list; none when it could not be added.
void Browse(const std::vector<Call>& newest_first, const Call* mine) {
  // Pages count from 0 here, so 11 calls give 1 as the last page; ShowPage adds one for display.
  const std::size_t last = newest_first.empty() ? 0 : (newest_first.size() - 1) / kPageLines;
  std::size_t page = 0;
  for (;;) {
    ShowPage(newest_first, page, mine);
    std::size_t next = page;
    for (;;) {
      const kovi::Key key = kovi::ReadKey();
      if (key == KeyName::Enter || key == KeyName::Esc || key == 'q' || key == 'Q') {
        kovi::DoorWriteLine();
        return;
      }
      if (key == KeyName::PgDn || key == KeyName::Down || key == KeyName::Right) next = page < last ? page + 1 : page;
      else if (key == KeyName::PgUp || key == KeyName::Up || key == KeyName::Left) next = page > 0 ? page - 1 : 0;
      else if (key == KeyName::Home) next = 0;
      else if (key == KeyName::End) next = last;
      else continue;
      // A key that leads nowhere, such as PgUp on the first page, keeps waiting here, so the
      // screen is redrawn only when the page changes.
      if (next != page) break;
    }
    page = next;
  }
}

}  // namespace

void RunLastCallers() {
  kovi::OpenSession();
  const kovi::CallerRecord caller = kovi::Caller();
  // Kept for the whole visit: this same value is added to the list and later compared with the
  // first entry to find the caller's line.
  const Call mine{Now(), caller.node, caller.name, caller.location};
  std::optional<std::vector<Call>> calls = AddCall(ListPath(), mine);
  const bool added = calls.has_value();
  if (added) {
    kovi::BbsLog("Added to the last callers");
  } else {
    kovi::BbsLog("The last callers list could not be written");
    // The older calls can still be shown. ReadCalls gives an empty list at worst, so calls holds a
    // value from here on and can be dereferenced below.
    calls = ReadCalls(ListPath());
  }
  const std::vector<Call> newest_first(calls->rbegin(), calls->rend());
  Browse(newest_first, added ? &mine : nullptr);
  // Said only after the browsing, because ShowPage clears the screen and would wipe out an earlier
  // message.
  if (!added) {
    kovi::DoorTextColor(Colour::LightRed);
    kovi::DoorWriteLine(text::kBusy);
  }
  kovi::DoorTextColor(Colour::LightGreen);
  kovi::DoorWriteLine(text::kBye + kovi::LiteralText(caller.name) + "!");
}

}  // namespace lastcallers
