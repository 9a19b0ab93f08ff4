// The telnet byte filter and option negotiation.
#include "platform/real/telnet_filter.h"

namespace platform {

namespace {

using namespace telnet;

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;

// The options each side may perform here: the door echoes, suppresses go-ahead and
// sends binary; the caller may send binary and suppress go-ahead.
constexpr bool WeSupport(std::uint8_t option) {
  return option == kBinary || option == kEcho || option == kSuppressGoAhead;
}
constexpr bool TheySupport(std::uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead;
}

void Send(std::string& replies, std::uint8_t verb, std::uint8_t option) {
  replies.push_back(static_cast<char>(kIac));
  replies.push_back(static_cast<char>(verb));
  replies.push_back(static_cast<char>(option));
}

}  // namespace

void TelnetFilter::Escape(std::uint8_t byte, std::string& out) {
  if (byte == kIac) out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(byte));
}

void TelnetFilter::Offer(std::string& replies) {
  for (const std::uint8_t option : {kEcho, kSuppressGoAhead, kBinary}) {
    ours_[option] = Option::Asked;
    Send(replies, kWill, option);
  }
  theirs_[kBinary] = Option::Asked;
  Send(replies, kDo, kBinary);
}

// One side's option after the other side's request or refusal. An agreement to what we
// asked, or a request for what is already on, needs no answer; a change does.
void TelnetFilter::Negotiate(std::uint8_t option, std::string& replies) {
  const bool about_ours = verb_ == kDo || verb_ == kDont;
  const bool wanted = verb_ == kDo || verb_ == kWill;
  Option& state = about_ours ? ours_[option] : theirs_[option];
  const bool supported = about_ours ? WeSupport(option) : TheySupport(option);
  const std::uint8_t yes = about_ours ? kWill : kDo;
  const std::uint8_t no = about_ours ? kWont : kDont;
  if (wanted) {
    if (state == Option::On) return;
    if (!supported) {
      Send(replies, no, option);  // refused; the option stays off
      return;
    }
    if (state == Option::Off) Send(replies, yes, option);
    state = Option::On;
  } else {
    if (state == Option::On) Send(replies, no, option);
    state = Option::Off;  // a refusal of what we asked is not answered
  }
}

void TelnetFilter::FeedData(std::uint8_t byte, std::string& data) {
  const bool after_cr = state_ == State::AfterCr;
  state_ = State::Data;
  if (byte == kIac) {
    state_ = State::Command;
  } else if (after_cr && (byte == 0 || byte == kLf)) {
    // the second byte of a telnet Enter
  } else {
    data.push_back(static_cast<char>(byte));
    if (byte == kCr) state_ = State::AfterCr;
  }
}

void TelnetFilter::FeedCommand(std::uint8_t byte, std::string& data) {
  if (byte == kIac) {
    data.push_back(static_cast<char>(kIac));  // IAC IAC: the data byte 255
    state_ = State::Data;
  } else if (byte >= kWill && byte <= kDont) {
    verb_ = byte;
    state_ = State::Option;
  } else if (byte == kSb) {
    state_ = State::Sub;
  } else {
    state_ = State::Data;  // NOP, GA, AYT, BRK and the others: nothing to deliver
  }
}

void TelnetFilter::Feed(std::uint8_t byte, std::string& data, std::string& replies) {
  switch (state_) {
    case State::Data:
    case State::AfterCr:
      FeedData(byte, data);
      return;
    case State::Command:
      FeedCommand(byte, data);
      return;
    case State::Option:
      Negotiate(byte, replies);
      state_ = State::Data;
      return;
    case State::Sub:  // subnegotiation SB ... IAC SE: skipped whole
      if (byte == kIac) state_ = State::SubIac;
      return;
    case State::SubIac:
      state_ = byte == kSe ? State::Data : State::Sub;
      return;
  }
}

}  // namespace platform
