// The telnet protocol on the caller's line. Going out, the byte 255 (IAC) is sent
// doubled. Coming in, commands and option negotiations are taken out of the data and
// answered: the options the door supports (binary transmission, echo, suppress go-ahead)
// are agreed to, every other option is refused, and an answer is only sent when the
// state of an option changes, so two sides can never answer each other for ever. The
// Enter key of a telnet client, CR NUL or CR LF, arrives as CR alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

namespace telnet {
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
}  // namespace telnet

class TelnetFilter {
 public:
  // Appends the byte as it goes over a telnet connection.
  static void Escape(std::uint8_t byte, std::string& out);

  // What a BBS offers when a telnet client connects: it will echo, will not send
  // go-ahead, and sends and receives binary. Appends the offers to `replies`.
  void Offer(std::string& replies);

  // Takes one byte from the caller. A data byte is appended to `data`; answers to
  // negotiations are appended to `replies`, to be sent as they are (not escaped).
  void Feed(std::uint8_t byte, std::string& data, std::string& replies);

 private:
  enum class State : std::uint8_t { Data, AfterCr, Command, Option, Sub, SubIac };
  // RFC 1143 in its simplest form: an option is off, on, or asked for by us.
  enum class Option : std::uint8_t { Off, On, Asked };

  void Negotiate(std::uint8_t option, std::string& replies);
  void FeedData(std::uint8_t byte, std::string& data);
  void FeedCommand(std::uint8_t byte, std::string& data);

  State state_ = State::Data;
  std::uint8_t verb_ = 0;  // WILL, WONT, DO or DONT awaiting its option byte
  std::array<Option, 256> ours_{};    // options this side performs (WILL / WONT)
  std::array<Option, 256> theirs_{};  // options the caller's side performs (DO / DONT)
};

}  // namespace platform
