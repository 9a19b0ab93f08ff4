// Fields of the door's state that belong to the output side: the caller's terminal
// emulation and colour, and where the text screen lives.
#pragma once

#include <cstdint>

namespace kovi {

struct OutputFields {
  std::uint8_t RemoteAttr = 7;
  bool AnsiMode = false;
  bool AvatarMode = false;
  bool AvatarInsert = false;
  std::uint16_t VideoSegment = 0xB800;
  bool DesqviewPresent = false;
  // Node messages are being shown: a clear screen within the delivery (its own closing
  // one included) does not look for messages again.
  bool NodeMessagesShowing = false;
};

}  // namespace kovi
