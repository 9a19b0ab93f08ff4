// What the options of KOVI_LINE do to the bytes between the door and the caller: ",utf8"
// turns code page 437 into UTF-8 and back, ",telnet" speaks the telnet protocol. Going
// out a byte is first made UTF-8, then telnet-escaped; coming in the telnet layer is
// taken off first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/real/telnet_filter.h"
#include "platform/real/utf8_codec.h"

namespace platform {

class LineCodec {
 public:
  LineCodec(bool telnet, bool utf8) : telnet_(telnet), utf8_(utf8) {}

  bool Telnet() const { return telnet_; }
  // Bytes go out as they are.
  bool Plain() const { return !telnet_ && !utf8_; }

  // Appends a byte of the door's as the line carries it.
  void Encode(std::uint8_t byte, std::string& wire) const;

  // The telnet offers a BBS makes to a client that has just connected.
  void Offer(std::string& replies);

  // Bytes from the line: the caller's bytes are appended to `data` and telnet answers
  // to `replies` (already in line form).
  void Decode(std::string_view wire, std::string& data, std::string& replies);

 private:
  void Deliver(std::uint8_t byte, std::string& data);

  bool telnet_;
  bool utf8_;
  TelnetFilter filter_;
  Utf8Decoder utf8_decoder_;
  std::string unwrapped_;  // reused between calls: the data after the telnet layer
};

}  // namespace platform
