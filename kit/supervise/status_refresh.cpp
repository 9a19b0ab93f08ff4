// The live refresh of the status line between redraws, run by every supervision check:
// page 1's minutes left and chat request when they change, page 4's clock about once a
// minute. Other pages change only when they are drawn again.
#include <optional>

#include "kit/session/door_state.h"
#include "kit/supervise/status_line.h"
#include "kit/supervise/status_pages.h"
#include "kit/supervise/supervision.h"
#include "kit/util/fast_write.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint32_t kClockInterval = kTicksPerMinute;

std::uint8_t ShownPage() { return Get(Door().ExitInfo, exit_info::StatusLinePage); }

// A chat marker already on the screen stays when the request is withdrawn.
void RefreshCallerSummary() {
  DoorState& d = Door();
  std::uint16_t minutes = Get(d.ExitInfo, exit_info::TimeLimit);
  bool wants_chat = Get(d.ExitInfo, exit_info::WantsChat);
  if (minutes == d.ShownTimeLimit && wants_chat == d.ShownWantsChat) return;
  std::uint8_t saved = TextAttr();
  TextAttr() = StatusLineColour();
  FastWrite(kMinutesColumn, kLowerStatusRow, PadRight(MinutesText(), kMinutesWidth));
  TextAttr() = saved;
  if (wants_chat) DrawWantsChatMarker();
  d.ShownTimeLimit = minutes;
  d.ShownWantsChat = wants_chat;
}

// Due when more than a minute of ticks has passed, or when the count went back (the BIOS
// count restarts at midnight).
bool ClockDue(std::uint32_t now) {
  std::uint32_t last = Door().ClockRefreshTick;
  return now < last || now - last > kClockInterval;
}

void RefreshClock() {
  std::uint32_t now = Host().TickCount();
  if (!ClockDue(now)) return;
  Door().ClockRefreshTick = now;
  std::uint8_t saved = TextAttr();
  TextAttr() = StatusLineColour();
  FastWrite(kClockColumn, kUpperStatusRow, ClockText());
  TextAttr() = saved;
}

}  // namespace

void RefreshStatusLine() {
  switch (ShownPage()) {
    case 1:
      RefreshCallerSummary();
      break;
    case 4:
      RefreshClock();
      break;
    default:
      break;
  }
}

// Only the clock depends on time alone; page 1 changes with the minutes charged, which
// supervision schedules itself.
std::optional<std::uint32_t> NextStatusRefreshTick() {
  if (ShownPage() != 4) return std::nullopt;
  std::uint32_t now = Host().TickCount();
  if (ClockDue(now)) return now;
  return Door().ClockRefreshTick + kClockInterval + 1;
}

}  // namespace kovi
