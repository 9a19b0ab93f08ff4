// The byte transformations of the line's options, in order.
#include "platform/real/line_codec.h"

namespace platform {

void LineCodec::Encode(std::uint8_t byte, std::string& wire) const {
  if (utf8_ && byte >= 0x80) {
    EncodeCp437ForUtf8(byte, wire);  // UTF-8 never holds the byte 255: nothing to escape
  } else if (telnet_) {
    TelnetFilter::Escape(byte, wire);
  } else {
    wire.push_back(static_cast<char>(byte));
  }
}

void LineCodec::Offer(std::string& replies) {
  if (telnet_) filter_.Offer(replies);
}

// With UTF-8 on, a byte that does not complete a character appends nothing; the decoder is a
// member, so a character split between two reads can still be joined.
void LineCodec::Deliver(std::uint8_t byte, std::string& data) {
  if (!utf8_) {
    data.push_back(static_cast<char>(byte));
  } else if (const auto decoded = utf8_decoder_.Feed(byte)) {
    data.push_back(static_cast<char>(*decoded));
  }
}

void LineCodec::Decode(std::string_view wire, std::string& data, std::string& replies) {
  if (!telnet_) {
    for (char c : wire) Deliver(static_cast<std::uint8_t>(c), data);
    return;
  }
  // Emptied but not freed, so its capacity serves the next call. Telnet commands must be gone
  // before UTF-8 decoding, which would take their bytes for text.
  unwrapped_.clear();
  for (char c : wire) filter_.Feed(static_cast<std::uint8_t>(c), unwrapped_, replies);
  for (char c : unwrapped_) Deliver(static_cast<std::uint8_t>(c), data);
}

}  // namespace platform
