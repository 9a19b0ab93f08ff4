// A simulated caller's line for tests: a FOSSIL driver whose carrier the test sets, which
// keeps every byte transmitted and answers with the bytes the test feeds it. Its output
// buffer is always empty, so nothing ever waits.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/serial_driver.h"

namespace platform {

class SimLine final : public SerialDriver {
 public:
  // --- Set-up by the test.
  void SetCarrier(bool present) { carrier_ = present; }
  // Bytes the caller types; Receive hands them out in order.
  void Feed(std::string_view bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }

  // --- What the program did.
  const std::string& Sent() const { return sent_; }
  std::string TakeSent();
  int InitCalls() const { return init_calls_; }
  int DeinitCalls() const { return deinit_calls_; }
  bool DtrRaised() const { return dtr_; }
  bool Carrier() const { return carrier_; }
  std::size_t Unread() const { return input_.size(); }

  // --- SerialDriver.
  std::uint16_t Init(std::uint16_t port) override;
  void Deinit(std::uint16_t port) override;
  std::uint16_t Status(std::uint16_t port) override;
  void Transmit(std::uint16_t port, std::uint8_t byte) override;
  std::uint8_t Receive(std::uint16_t port) override;
  void SetDtr(std::uint16_t port, bool raised) override;
  void PurgeOutput(std::uint16_t) override {}
  void SetBreak(std::uint16_t, bool) override {}

 private:
  bool carrier_ = true;
  bool dtr_ = true;  // the BBS hands the line over with DTR raised
  std::deque<char> input_;
  std::string sent_;
  int init_calls_ = 0;
  int deinit_calls_ = 0;
};

}  // namespace platform
