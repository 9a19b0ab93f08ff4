// UTF-8 to and from code page 437 for the caller's line.
#include "platform/real/utf8_codec.h"

#include "platform/real/cp437.h"

namespace platform {

namespace {

// How a byte starts a UTF-8 sequence: the bits it contributes, how many continuation
// bytes follow, and the smallest code such a sequence may carry.
struct Lead {
  std::uint8_t mask;
  std::uint8_t value;
  int continuations;
  char32_t minimum;
};

constexpr Lead kLeads[] = {
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void EncodeCp437ForUtf8(std::uint8_t byte, std::string& out) {
  if (byte < 0x80) out.push_back(static_cast<char>(byte));
  else AppendCp437(out, byte);
}

std::optional<std::uint8_t> Utf8Decoder::Feed(std::uint8_t byte) {
  if (left_ > 0 && IsContinuation(byte)) {
    code_ = (code_ << 6) | (byte & 0x3F);
    if (--left_ > 0 || code_ < minimum_) return std::nullopt;
    return UnicodeToCp437(code_);
  }
  left_ = 0;  // a sequence cut short is dropped; this byte starts afresh
  if (byte < 0x80) return byte;
  for (const Lead& lead : kLeads) {
    if ((byte & lead.mask) != lead.value) continue;
    code_ = byte & static_cast<std::uint8_t>(~lead.mask);
    left_ = lead.continuations;
    minimum_ = lead.minimum;
  }
  return std::nullopt;
}

}  // namespace platform
