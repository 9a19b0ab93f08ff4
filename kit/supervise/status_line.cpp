#include "kit/supervise/status_line.h"

#include "kit/session/door_state.h"
#include "kit/supervise/status_pages.h"
#include "kit/util/fast_write.h"
#include "kit/util/short_string.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint8_t kBlink = 0x80;
constexpr std::uint8_t kPlainColour = 7;  // light grey on black: the lines with no status line
constexpr std::uint8_t kLastWindowRow = 23;

// Keeps the cursor where it is on the screen; with a status line the window stops above
// it, so a cursor on its lines moves up to the window's last row.
void SetWindowFor(std::uint8_t page) {
  auto& screen = LocalScreen();
  int x = screen.WhereX() + screen.WindowLeft() - 1;
  int y = screen.WhereY() + screen.WindowTop() - 1;
  if (page == kNoStatusLinePage) {
    screen.SetWindow(1, 1, 80, 25);
  } else {
    if (y > kLastWindowRow) y = kLastWindowRow;
    screen.SetWindow(1, 1, 80, kLastWindowRow);
  }
  screen.GotoXY(x, y);
}

std::uint8_t& ShownPage() { return Door().ExitInfo[exit_info::StatusLinePage.offset]; }

void DrawLines(const StatusPageLines& lines) {
  FastWrite(0, kUpperStatusRow, PadRight(lines.upper, 80));
  FastWrite(0, kLowerStatusRow, PadRight(lines.lower, 80));
}

}  // namespace

std::uint8_t StatusLineColour() {
  const auto& c = Door().ConfigImage;
  return static_cast<std::uint8_t>(Get(c, config_ra::StatusLineFore) + 16 * Get(c, config_ra::StatusLineBack));
}

std::uint8_t ChatRequestColour() {
  const auto& c = Door().ConfigImage;
  auto colour = static_cast<std::uint8_t>(Get(c, config_ra::ChatRequestFore) + 16 * Get(c, config_ra::ChatRequestBack));
  return colour | kBlink;
}

void ShowStatusPage(std::uint8_t n) {
  if (n == ShownPage()) return;
  if (n > 10) n = static_cast<std::uint8_t>(n - 10);
  if (n == 0 || n > kStatusPageCount) return;
  StatusPageLines lines = BuildStatusPage(n);
  std::uint8_t saved = TextAttr();
  TextAttr() = n == kNoStatusLinePage ? kPlainColour : StatusLineColour();
  if (!(n == kNoStatusLinePage && ShownPage() == kNoStatusLinePage)) DrawLines(lines);
  TextAttr() = saved;
  if (n == 1 && Get(Door().ExitInfo, exit_info::WantsChat)) DrawWantsChatMarker();
  SetWindowFor(n);
  ShownPage() = n;
}

}  // namespace kovi
