// A simulated caller's line for tests: a FOSSIL driver whose carrier the test drops, which
// keeps every byte transmitted and answers with the bytes the test feeds it. With a drain
// rate set, transmitted bytes leave its buffer at that speed on the simulated clock, a
// full buffer makes a transmit wait for room, and the output is empty only when all has
// gone; without one, everything leaves at once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/serial_driver.h"

namespace platform {

class SimLine final : public SerialDriver {
 public:
  static constexpr std::size_t kBufferSize = 1024;

  // The simulated clock the line drains by: the time now, and how to let time pass.
  void SetClock(std::function<std::uint64_t()> now_ms, std::function<void(std::uint64_t)> advance_ms);
  // Bytes a second leaving the buffer; 0 (the start) drains at once.
  void SetDrainRate(unsigned bytes_per_second) { rate_ = bytes_per_second; }

  // --- Set-up by the test.
  void SetCarrier(bool present) { carrier_ = present; }
  // Bytes the caller types; Receive hands them out in order.
  void Feed(std::string_view bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }
  // The modem drops carrier when DTR goes down.
  void SetHangUpOnDtr(bool hang_up) { hang_up_on_dtr_ = hang_up; }

  // --- What the program did.
  const std::string& Sent() const { return sent_; }
  std::string TakeSent();
  int InitCalls() const { return init_calls_; }
  int DeinitCalls() const { return deinit_calls_; }
  bool DtrRaised() const { return dtr_; }
  bool Carrier() const { return carrier_; }
  std::size_t Unread() const { return input_.size(); }
  std::size_t Queued();  // bytes still in the buffer
  // Simulated milliseconds until the buffer is empty at the drain rate; 0 when it is.
  std::uint64_t MsUntilEmpty();

  // --- SerialDriver.
  std::uint16_t Init(std::uint16_t port) override;
  void Deinit(std::uint16_t port) override;
  std::uint16_t Status(std::uint16_t port) override;
  void Transmit(std::uint16_t port, std::uint8_t byte) override;
  void TransmitRun(std::uint16_t port, std::span<const std::uint8_t> bytes) override;
  std::uint8_t Receive(std::uint16_t port) override;
  void SetDtr(std::uint16_t port, bool raised) override;
  void PurgeOutput(std::uint16_t) override;
  void SetBreak(std::uint16_t, bool) override {}

 private:
  void Drain();

  bool carrier_ = true;
  bool dtr_ = true;  // the BBS hands the line over with DTR raised
  bool hang_up_on_dtr_ = true;
  std::deque<char> input_;
  std::string sent_;      // every byte transmitted, in order, whether it has left or not
  std::size_t queued_ = 0;  // of sent_, the bytes still in the buffer
  unsigned rate_ = 0;
  std::uint64_t drained_at_ms_ = 0;
  std::function<std::uint64_t()> now_ms_;
  std::function<void(std::uint64_t)> advance_ms_;
  int init_calls_ = 0;
  int deinit_calls_ = 0;
};

}  // namespace platform
