#include "kit/output/video.h"

#include <algorithm>
#include <optional>

#include "kit/input/remote_keys.h"
#include "kit/session/door_state.h"
#include "kit/supervise/supervision.h"

namespace kovi {
namespace {

constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint16_t kMonoSegment = 0xB000;
constexpr std::uint8_t kMonoMode = 7;

// The next moment a waiting door has work: supervision's, or an ESC from the caller that
// becomes the Escape key.
std::optional<std::uint32_t> NextDueTick() {
  std::optional<std::uint32_t> due = NextSupervisionTick();
  if (std::optional<std::uint32_t> escape = LoneEscapeTick()) due = due ? std::min(*due, *escape) : *escape;
  return due;
}

}  // namespace

void DetectVideo() {
  DoorState& d = Door();
  LocalScreen().direct_video = false;
  d.VideoSegment = Host().VideoMode() == kMonoMode ? kMonoSegment : kColourSegment;
  std::optional<std::uint16_t> shadow = Host().DesqviewVideoBuffer(d.VideoSegment);
  d.DesqviewPresent = shadow.has_value();
  if (shadow) d.VideoSegment = *shadow;
}

void GiveTimeSlice() { Host().Wait(NextDueTick()); }

void GiveTimeSliceUntil(std::uint32_t tick) {
  std::optional<std::uint32_t> due = NextDueTick();
  Host().Wait(due ? std::min(*due, tick) : tick);
}

}  // namespace kovi
