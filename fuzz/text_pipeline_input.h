// One input of the text_pipeline target, on a session started afresh or put back from
// the one saved for its start (the target runs the saved one; tests/fuzz compares the
// two).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/started_sessions.h"
#include "kit/files/display_file.h"
#include "kit/output/text_output.h"

namespace kovi::fuzz {

inline std::string DoorFile(std::string_view name) { return Door().ProgramDir.str() + std::string(name); }

inline void WriteText() {
  std::string text = Bbs().Read(DoorFile(kShownFile));
  // Two writes, so that a code or a sequence cut between them is met too.
  std::string_view whole(text);
  DoorWrite(whole.substr(0, whole.size() / 2));
  DoorWrite(whole.substr(whole.size() / 2));
}

inline void ShowFile() { (void)DisplayFile(DoorFile(kShownFile), "", false); }
inline void ShowPaged() { (void)DisplayFile(DoorFile(kShownFile), "", true); }
inline void ShowWithHotKeys() { (void)DisplayFile(DoorFile(kShownFile), "QS\r", true); }

inline Ran TextPipeline(const std::uint8_t* data, std::size_t size, Started how) {
  Ran ran;
  if (size < 1) return ran;
  const std::uint8_t options = data[0];
  const bool remote = options & 0x01;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view keys;
  if ((options & 0x20) && text.size() >= 4) {
    keys = text.substr(text.size() - 4);
    text.remove_suffix(4);
  }

  const SessionStart start{static_cast<std::uint16_t>(remote ? 38400 : 0),
                           static_cast<std::uint8_t>((options & 0x02) ? 0x08 : 0),
                           static_cast<std::uint8_t>((options & 0x04) ? 0x02 : 0), remote};
  platform::SimPlatform& sim = ran.Machine(start, how);
  Bbs().Write(Bbs().DoorDir() / std::string(kShownFile),
              {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (!keys.empty()) {
    if (remote) sim.CallerTypes(keys, 50);
    else sim.Keys(keys, 50);
  }
  switch ((options >> 3) & 0x03) {
    case 0: ran.Run<WriteText>(start, how); break;
    case 1: ran.Run<ShowFile>(start, how); break;
    case 2: ran.Run<ShowPaged>(start, how); break;
    default: ran.Run<ShowWithHotKeys>(start, how); break;
  }
  return ran;
}

}  // namespace kovi::fuzz
