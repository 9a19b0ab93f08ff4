#include "platform/sim/sim_line.h"

#include <algorithm>
#include <utility>

namespace platform {

void SimLine::SetClock(std::function<std::uint64_t()> now_ms, std::function<void(std::uint64_t)> advance_ms) {
  now_ms_ = std::move(now_ms);
  advance_ms_ = std::move(advance_ms);
}

std::string SimLine::TakeSent() {
  queued_ = 0;
  return std::exchange(sent_, {});
}

// Lets the bytes go that the time since the last look allows.
void SimLine::Drain() {
  if (rate_ == 0 || !now_ms_) {
    queued_ = 0;
    return;
  }
  std::uint64_t now = now_ms_();
  auto gone = static_cast<std::size_t>((now - drained_at_ms_) * rate_ / 1000);
  if (gone > 0 || queued_ == 0) drained_at_ms_ = now;
  queued_ -= std::min(queued_, gone);
}

std::size_t SimLine::Queued() {
  Drain();
  return queued_;
}

std::uint16_t SimLine::Init(std::uint16_t) {
  ++init_calls_;
  return kSignature;
}

void SimLine::Deinit(std::uint16_t) { ++deinit_calls_; }

std::uint16_t SimLine::Status(std::uint16_t) {
  std::uint16_t status = 0;
  if (Queued() == 0) status |= kOutputEmpty;
  if (carrier_) status |= kCarrier;
  if (!input_.empty()) status |= kDataReady;
  return status;
}

void SimLine::Transmit(std::uint16_t port, std::uint8_t byte) { TransmitRun(port, {&byte, 1}); }

// As much of the run as the buffer has room for at a time; a full buffer waits for room
// on the simulated clock (without a clock it takes everything).
void SimLine::TransmitRun(std::uint16_t, std::span<const std::uint8_t> bytes) {
  if (!carrier_) return;  // nobody there to send to
  while (!bytes.empty()) {
    while (Queued() >= kBufferSize && advance_ms_) advance_ms_(1);  // the driver waits for room
    const std::size_t room = advance_ms_ ? kBufferSize - queued_ : bytes.size();
    const std::size_t take = std::min(room, bytes.size());
    sent_.append(reinterpret_cast<const char*>(bytes.data()), take);
    queued_ += take;
    bytes = bytes.subspan(take);
  }
}

std::uint64_t SimLine::MsUntilEmpty() {
  if (Queued() == 0) return 0;
  const std::uint64_t needed = (queued_ * 1000 + rate_ - 1) / rate_;  // from the last drain
  const std::uint64_t since = now_ms_() - drained_at_ms_;
  return needed > since ? needed - since : 1;
}

std::uint8_t SimLine::Receive(std::uint16_t) {
  if (input_.empty()) return 0;
  auto byte = static_cast<std::uint8_t>(input_.front());
  input_.pop_front();
  return byte;
}

void SimLine::SetDtr(std::uint16_t, bool raised) {
  dtr_ = raised;
  if (!raised && hang_up_on_dtr_) carrier_ = false;
}

void SimLine::PurgeOutput(std::uint16_t) {
  sent_.resize(sent_.size() - queued_);
  queued_ = 0;
}

}  // namespace platform
