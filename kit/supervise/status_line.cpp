#include "kit/supervise/status_line.h"

#include "kit/session/door_state.h"
#include "kit/util/fast_write.h"
#include "kit/util/short_string.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint8_t kNoStatusLine = 10;

std::uint8_t StatusColour() {
  const auto& c = Door().ConfigImage;
  return static_cast<std::uint8_t>(Get(c, config_ra::StatusLineFore) + 16 * Get(c, config_ra::StatusLineBack));
}

struct PageLines {
  ShortString upper;
  ShortString lower;
};

// The texts of the pages, with the caller's details, are still to be written; until
// then every page shows as two lines in the status colour.
PageLines BuildPage(std::uint8_t) { return {}; }

void SetWindowFor(std::uint8_t page) {
  auto& screen = LocalScreen();
  int x = screen.WhereX() + screen.WindowLeft() - 1;
  int y = screen.WhereY() + screen.WindowTop() - 1;
  if (page == kNoStatusLine) {
    screen.SetWindow(1, 1, 80, 25);
  } else {
    if (y > 23) y = 23;
    screen.SetWindow(1, 1, 80, 23);
  }
  screen.GotoXY(x, y);
}

std::uint8_t& ShownPage() { return Door().ExitInfo[exit_info::StatusLinePage.offset]; }

}  // namespace

void ShowStatusPage(std::uint8_t n) {
  if (n == ShownPage()) return;
  if (n > 10) n = static_cast<std::uint8_t>(n - 10);
  if (n == 0 || n > 10) return;
  PageLines lines = BuildPage(n);
  std::uint8_t saved = TextAttr();
  TextAttr() = n == kNoStatusLine ? 7 : StatusColour();
  if (!(n == kNoStatusLine && ShownPage() == kNoStatusLine)) {
    FastWrite(0, 23, PadRight(lines.upper, 80));
    FastWrite(0, 24, PadRight(lines.lower, 80));
  }
  TextAttr() = saved;
  SetWindowFor(n);
  ShownPage() = n;
}

void RefreshStatusLine() {}

std::optional<std::uint32_t> NextStatusRefreshTick() { return std::nullopt; }

}  // namespace kovi
