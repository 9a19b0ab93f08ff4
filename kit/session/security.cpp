#include "kit/session/security.h"

#include <algorithm>

#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/session/limits_ra.h"
#include "kit/util/text.h"

namespace kovi {

namespace {

using platform::open_mode::kDenyWrite;
using platform::open_mode::kRead;

constexpr std::int32_t kMostMinutes = 0xFFFF;

// The download-limit column for each connection speed that has one of its own.
struct SpeedColumn {
  std::uint16_t baud;
  WordField column;
};
constexpr SpeedColumn kSpeedColumns[] = {
    {0, limits_ra::DownloadLocal},        {300, limits_ra::Download300},
    {1200, limits_ra::Download1200},      {2400, limits_ra::Download2400},
    {4800, limits_ra::Download4800},      {7200, limits_ra::Download7200},
    {9600, limits_ra::Download9600},      {12000, limits_ra::Download12000},
    {14400, limits_ra::Download14400},    {16800, limits_ra::Download16800},
    {19200, limits_ra::Download19200},
};

WordField DownloadColumn(std::uint16_t baud) {
  for (const SpeedColumn& s : kSpeedColumns)
    if (s.baud == baud) return s.column;
  return limits_ra::DownloadOther;
}

platform::OpenResult OpenLimits() {
  auto& files = Host().Files();
  platform::OpenResult opened = files.Open(Door().WorkDir + "Limits.RA", kRead | kDenyWrite);
  if (!opened.ok()) opened = files.Open(Door().SystemDir + "Limits.RA", kRead | kDenyWrite);
  return opened;
}

// The entry with the highest level not above `level`, the first in the file among equals;
// all zero when there is none. A short last record is a read past the end of the data.
LimitsRecordImage ChooseLimits(platform::DosFile& file, std::uint16_t level) {
  LimitsRecordImage chosen{};
  LimitsRecordImage record{};
  for (;;) {
    platform::IoResult read = file.Read(record);
    if (read.error != platform::DosError::None) RunTimeFailure(failure::kDiskRead);
    if (read.count == 0) return chosen;
    if (read.count < record.size()) RunTimeFailure(failure::kDiskRead);
    std::uint16_t entry = Get(record, limits_ra::Level);
    if (entry > Get(chosen, limits_ra::Level) && entry <= level) chosen = record;
  }
}

// Minutes left: the day's minutes less those used, at least 1. A caller who was given
// extra time (minutes used below 0) could go past what the field holds; the limit then
// stays at its largest value instead of wrapping round to a few minutes.
void ApplyLimits(const LimitsRecordImage& limits) {
  auto& info = Door().ExitInfo;
  std::int32_t minutes = Get(limits, limits_ra::MinutesPerDay);
  std::int32_t elapsed = Get(info, exit_info::UserElapsed);
  std::int32_t left = minutes > elapsed ? std::min(minutes - elapsed, kMostMinutes) : 1;
  Set(info, exit_info::TimeLimit, static_cast<std::uint16_t>(left));
  Set(info, exit_info::DownloadLimit, Get(limits, DownloadColumn(Get(info, exit_info::BaudRate))));
}

}  // namespace

// The level comes with the limits LIMITS.RA gives it; without the file only the level
// changes.
void SetSecurity(std::uint16_t level) {
  platform::OpenResult opened = OpenLimits();
  if (opened.ok()) {
    LimitsRecordImage limits = ChooseLimits(opened.file, level);
    opened.file.Close();
    ApplyLimits(limits);
  }
  Set(Door().ExitInfo, exit_info::UserSecurity, level);
}

FlagSets ParseFlags(std::string_view flags) {
  FlagSets result{};
  ShortString s = UpperCase(flags);
  while (s.size() >= 2) {
    s = Trim(s);
    if (s.size() >= 2 && s[0] >= 'A' && s[0] <= 'D' && s[1] >= '1' && s[1] <= '8')
      result[static_cast<std::size_t>(s[0] - 'A')] |= static_cast<std::uint8_t>(1u << (s[1] - '1'));
    if (!s.empty()) s = ShortString(s.view().substr(1));
  }
  return result;
}

void SetUserFlags(std::span<std::uint8_t, 4> sets, std::string_view flags) {
  FlagSets named = ParseFlags(flags);
  for (std::size_t i = 0; i < 4; ++i) sets[i] = static_cast<std::uint8_t>(sets[i] | named[i]);
}

void ClearUserFlags(std::span<std::uint8_t, 4> sets, std::string_view flags) {
  FlagSets named = ParseFlags(flags);
  for (std::size_t i = 0; i < 4; ++i) sets[i] = static_cast<std::uint8_t>(sets[i] & (255 - named[i]));
}

std::span<std::uint8_t, 4> CallerFlags() {
  return std::span<std::uint8_t, 4>(Door().ExitInfo.data() + exit_info::UserFlags.offset, 4);
}

}  // namespace kovi
