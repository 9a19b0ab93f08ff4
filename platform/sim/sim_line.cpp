#include "platform/sim/sim_line.h"

#include <utility>

namespace platform {

std::string SimLine::TakeSent() { return std::exchange(sent_, {}); }

std::uint16_t SimLine::Init(std::uint16_t) {
  ++init_calls_;
  return kSignature;
}

void SimLine::Deinit(std::uint16_t) { ++deinit_calls_; }

std::uint16_t SimLine::Status(std::uint16_t) {
  std::uint16_t status = kOutputEmpty;
  if (carrier_) status |= kCarrier;
  if (!input_.empty()) status |= kDataReady;
  return status;
}

void SimLine::Transmit(std::uint16_t, std::uint8_t byte) { sent_.push_back(static_cast<char>(byte)); }

std::uint8_t SimLine::Receive(std::uint16_t) {
  if (input_.empty()) return 0;
  auto byte = static_cast<std::uint8_t>(input_.front());
  input_.pop_front();
  return byte;
}

void SimLine::SetDtr(std::uint16_t, bool raised) { dtr_ = raised; }

}  // namespace platform
