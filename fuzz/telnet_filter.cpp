// The telnet filter of the caller's line. Arbitrary bytes from the caller must filter
// without fault, and every answer the filter gives must be a whole three-byte option
// command, never more of them than the caller sent option commands. Data escaped for
// telnet must come through the filter unchanged (carriage returns aside: the filter takes
// the byte after one as part of a telnet Enter).
//
// Longest input (-max_len): 1024 bytes: option commands are three bytes and a
// subnegotiation a few more; some hundreds of them, between text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/real/telnet_filter.h"

namespace {

using platform::TelnetFilter;
namespace telnet = platform::telnet;

void CheckAnswers(const std::string& replies) {
  if (replies.size() % 3 != 0) std::abort();
  for (std::size_t i = 0; i < replies.size(); i += 3) {
    auto iac = static_cast<std::uint8_t>(replies[i]);
    auto verb = static_cast<std::uint8_t>(replies[i + 1]);
    if (iac != telnet::kIac || verb < telnet::kWill || verb > telnet::kDont) std::abort();
  }
}

std::string Feed(TelnetFilter& filter, const std::string& bytes, std::string& data) {
  std::string replies;
  for (char c : bytes) filter.Feed(static_cast<std::uint8_t>(c), data, replies);
  CheckAnswers(replies);
  return replies;
}

// The caller's bytes reach the door's filter, offered its options first. Whatever the
// caller sends, the door answers each option command with at most one command of its
// own: it can never be made to send more than it is sent.
void Answer(const std::uint8_t* bytes, std::size_t size) {
  TelnetFilter door;
  std::string offers;
  door.Offer(offers);
  CheckAnswers(offers);
  std::string data;
  std::string replies = Feed(door, std::string(reinterpret_cast<const char*>(bytes), size), data);
  if (replies.size() > size || data.size() > size) std::abort();
}

void RoundTrip(const std::uint8_t* bytes, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != '\r') text.push_back(static_cast<char>(bytes[i]));
  std::string wire;
  for (char c : text) TelnetFilter::Escape(static_cast<std::uint8_t>(c), wire);
  TelnetFilter filter;
  std::string data;
  if (!Feed(filter, wire, data).empty() || data != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Answer(data, size);
  RoundTrip(data, size);
  return 0;
}
