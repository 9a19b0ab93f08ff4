#include "kit/input/hot_keys.h"

#include "kit/input/fossil.h"
#include "kit/input/keys.h"
#include "kit/output/video.h"
#include "kit/session/door_state.h"

namespace kovi {
namespace {

constexpr char kStopped = '\0';

// The test of HotKeyPressed with the poll given.
bool HotKeyAfterPoll(bool (*poll)()) {
  const ShortString& hot = Door().HotKeys;
  if (hot.empty()) return poll();
  if (hot[0] == kStopped) return true;
  if (!poll()) return false;
  std::uint8_t key = GetKey();
  if (key == 0) {
    GetKey();  // the scan code: an extended key never stops a display
    return false;
  }
  if (hot.view().find(static_cast<char>(key)) == std::string_view::npos) return false;
  PutKeyBack(static_cast<char>(key));
  return true;
}

}  // namespace

void SetHotKeys(std::string_view set) {
  Door().HotKeys = ShortString(set);
  if (!Door().LocalMode) DrainOutput();
}

bool HotKeyPressed() { return HotKeyAfterPoll(PollInput); }

bool HotKeyPressedWhenDue() { return HotKeyAfterPoll(PollInputWhenDue); }

std::uint8_t TakeHotKey() {
  while (!HotKeyPressed()) GiveTimeSlice();
  std::uint8_t key = GetKey();
  // What the driver still holds is the display the caller asked to stop.
  if (!Door().LocalMode) PurgeOutput();
  Door().HotKeys = ShortString();
  return key;
}

void FlushInput() {
  while (PollInput()) GetKey();
}

void PutKeyBack(char key) {
  ShortString& source = Door().LastKeyLocal ? Door().LocalKeys : Door().RemoteKeys;
  source = ShortString(std::string_view(&key, 1)) + source;
}

}  // namespace kovi
