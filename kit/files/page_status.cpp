#include "kit/files/page_status.h"

#include <optional>
#include <string_view>

#include "kit/files/text_file.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/clock_text.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint8_t kFollowHours = 1;
constexpr std::uint8_t kNotAvailable = 2;
constexpr std::uint8_t kAvailable = 3;

ShortString PageStatPath() { return Door().SystemDir + "PageStat.RA"; }

// The line as a whole number: leading spaces, then nothing but digits. The value is kept
// modulo 256, as the switch is a byte.
std::optional<std::uint8_t> ParseStatus(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (line.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return std::nullopt;
    value = (value * 10 + static_cast<unsigned>(c - '0')) % 256;
  }
  return static_cast<std::uint8_t>(value);
}

[[noreturn]] void FailWith(platform::DosError error) { RunTimeFailure(static_cast<std::uint8_t>(error)); }

// Inside the paging hours of today: both limits exclusive, compared as texts byte by
// byte. A start that is not below the end runs past midnight (or, equal, leaves out just
// that minute).
bool WithinPagingHours() {
  const DoorState& d = Door();
  auto day = static_cast<std::size_t>(Host().Now().weekday);
  ShortString start = Get(d.ConfigImage, config_ra::PagingStartOf(day));
  ShortString end = Get(d.ConfigImage, config_ra::PagingEndOf(day));
  ShortString now = TimeStr(false, false);
  if (start.view() < end.view()) return now.view() > start.view() && now.view() < end.view();
  return now.view() > start.view() || now.view() < end.view();
}

}  // namespace

std::uint8_t ReadPageStatus() {
  TextFile text;
  if (!OpenTextFile(text, PageStatPath())) return kFollowHours;
  ShortString line = ReadTextLine(text, 255);
  platform::DosError closed = text.file.Close();
  if (closed != platform::DosError::None) FailWith(closed);
  return ParseStatus(line).value_or(kFollowHours);
}

void WritePageStatus(std::uint8_t status) {
  platform::OpenResult created = Host().Files().Create(PageStatPath());
  if (!created.ok()) FailWith(created.error);
  platform::IoResult written = created.file.Write(LongToStr(status) + "\r\n");
  if (written.error != platform::DosError::None) RunTimeFailure(failure::kDiskWrite);
  platform::DosError closed = created.file.Close();
  if (closed != platform::DosError::None) FailWith(closed);
}

// A switch value other than the three known ones has no meaning of its own; it is taken
// as "follow the paging hours", the value a missing or unreadable file gives too.
bool PagingAllowed() {
  switch (ReadPageStatus()) {
    case kNotAvailable:
      return false;
    case kAvailable:
      return true;
    default:
      return WithinPagingHours();
  }
}

}  // namespace kovi
