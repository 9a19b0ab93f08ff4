// Turns the bytes a raw-mode terminal sends into PC keys: an ordinary key is its byte (in
// code page 437 for typed UTF-8 characters), an extended key is 0 followed by its scan
// code. Escape sequences may arrive split across reads; a lone ESC stays pending until the
// caller reports that nothing followed it in time, and is then the Escape key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

class TerminalKeyDecoder {
 public:
  // How long the caller waits for the rest of a pending sequence before calling Timeout.
  static constexpr int kEscapeTimeoutMs = 50;

  // Bytes read from the terminal.
  void Feed(std::string_view bytes);
  // Nothing more came within kEscapeTimeoutMs: a pending ESC is the Escape key, a
  // pending "ESC O" is Alt-O, an incomplete UTF-8 character is dropped.
  void Timeout();
  // True when bytes wait for the rest of a sequence.
  bool Pending() const { return !input_.empty(); }

  bool HasKey() const { return !keys_.empty(); }
  // The next key byte; 0 when none is waiting.
  std::uint8_t TakeKey();

 private:
  void Decode(bool final);
  // Each returns the bytes it used; 0 means more bytes are needed.
  std::size_t DecodeEscape(bool final);
  std::size_t DecodeUtf8(bool final);
  void Emit(std::uint8_t byte) { keys_.push_back(byte); }
  void EmitExtended(std::uint8_t scan);

  std::string input_;
  std::deque<std::uint8_t> keys_;
};

}  // namespace platform
