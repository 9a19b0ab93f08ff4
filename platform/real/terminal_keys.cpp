// The terminal key decoder: table lookup for escape sequences, UTF-8 to code page 437 for
// typed characters, and the PC meaning of the control keys.
#include "platform/real/terminal_keys.h"

#include <optional>

#include "platform/real/cp437.h"
#include "platform/real/terminal_key_table.h"

namespace platform {

namespace {

constexpr char kEsc = '\033';

struct Match {
  std::size_t length = 0;  // of the longest table entry the input starts with
  std::uint8_t scan = 0;
  bool longer_possible = false;  // the input is a proper prefix of some entry
};

Match LookUp(std::string_view input) {
  Match m;
  for (const KeySequence& k : kKeySequences) {
    const std::string_view bytes = k.bytes;
    if (input.size() < bytes.size()) {
      if (bytes.starts_with(input)) m.longer_possible = true;
    } else if (input.starts_with(bytes) && bytes.size() > m.length) {
      m.length = bytes.size();
      m.scan = k.scan;
    }
  }
  return m;
}

// The length of a control sequence ESC [ ... final or ESC O final that no table entry
// names, so that an unknown key is dropped whole; 0 while it is incomplete.
std::size_t UnknownSequenceLength(std::string_view input) {
  if (input.size() < 3) return 0;
  if (input[1] == 'O') return 3;
  for (std::size_t i = 2; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return i;  // not a parameter byte: the sequence broke off
  }
  return 0;
}

// The ordinary meaning of a byte below 0x80 as a PC key.
void OrdinaryKey(std::uint8_t byte, std::deque<std::uint8_t>& keys) {
  if (byte == 0x7F || byte == 0x08) {
    keys.push_back(8);  // Backspace, whichever code the terminal sends
  } else if (byte == 0) {
    keys.push_back(0);  // Ctrl-@ is an extended key on the PC: 0, 3
    keys.push_back(3);
  } else {
    keys.push_back(byte);
  }
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of a complete, well-formed UTF-8 character; nothing when malformed.
std::optional<char32_t> Utf8Value(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t code = lead & (0x7F >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (c & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[bytes.size()] || code > 0x10FFFF) return std::nullopt;
  if (code >= 0xD800 && code <= 0xDFFF) return std::nullopt;
  return code;
}

}  // namespace

void TerminalKeyDecoder::Feed(std::string_view bytes) {
  input_.append(bytes);
  Decode(false);
}

void TerminalKeyDecoder::Timeout() { Decode(true); }

std::uint8_t TerminalKeyDecoder::TakeKey() {
  if (keys_.empty()) return 0;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeyDecoder::EmitExtended(std::uint8_t scan) {
  Emit(0);
  Emit(scan);
}

void TerminalKeyDecoder::Decode(bool final) {
  while (!input_.empty()) {
    const auto first = static_cast<unsigned char>(input_[0]);
    std::size_t used = 1;
    if (first == kEsc) {
      used = DecodeEscape(final);
    } else if (first >= 0x80) {
      used = DecodeUtf8(final);
    } else {
      OrdinaryKey(first, keys_);
    }
    if (used == 0) return;
    input_.erase(0, used);
  }
}

std::size_t TerminalKeyDecoder::DecodeEscape(bool final) {
  const Match m = LookUp(input_);
  if (m.longer_possible && !final) return 0;
  if (m.length > 0) {
    EmitExtended(m.scan);
    return m.length;
  }
  if (input_.size() >= 2 && (input_[1] == '[' || input_[1] == 'O')) {
    const std::size_t unknown = UnknownSequenceLength(input_);
    if (unknown > 0) return unknown;  // a key we have no PC meaning for: dropped
    if (!final) return 0;
  }
  Emit(27);  // the Escape key; what follows is decoded on its own
  return 1;
}

std::size_t TerminalKeyDecoder::DecodeUtf8(bool final) {
  const std::size_t length = Utf8Length(static_cast<unsigned char>(input_[0]));
  if (length == 0) return 1;  // not a lead byte: dropped
  if (input_.size() < length) {
    for (std::size_t i = 1; i < input_.size(); ++i) {
      if ((static_cast<unsigned char>(input_[i]) & 0xC0) != 0x80) return 1;
    }
    return final ? input_.size() : 0;
  }
  const auto code = Utf8Value(std::string_view(input_).substr(0, length));
  if (!code) return 1;
  if (const auto byte = UnicodeToCp437(*code)) Emit(*byte);
  return length;
}

}  // namespace platform
