// The caller's line as the kit sees it: the functions of a FOSSIL driver. Every call names
// the port; a driver that is not there answers 0 to everything, so its initialisation
// never returns the signature and no byte reaches anyone.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

class SerialDriver {
 public:
  static constexpr std::uint16_t kSignature = 0x1954;
  // Status word bits.
  static constexpr std::uint16_t kCarrier = 0x0080;
  static constexpr std::uint16_t kDataReady = 0x0100;
  static constexpr std::uint16_t kOutputEmpty = 0x4000;

  virtual ~SerialDriver() = default;
  virtual std::uint16_t Init(std::uint16_t port) = 0;  // function 04h: the signature when ready
  virtual void Deinit(std::uint16_t port) = 0;         // function 05h: DTR stays as it is
  virtual std::uint16_t Status(std::uint16_t port) = 0;  // function 03h
  // Function 01h: waits for room. Once the carrier is gone the byte is dropped.
  virtual void Transmit(std::uint16_t port, std::uint8_t byte) = 0;
  // Function 19h: a run of bytes, as many calls of Transmit would send them.
  virtual void TransmitRun(std::uint16_t port, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) Transmit(port, byte);
  }
  virtual std::uint8_t Receive(std::uint16_t port) = 0;  // function 02h, only when data is ready
  virtual void SetDtr(std::uint16_t port, bool raised) = 0;  // function 06h
  virtual void PurgeOutput(std::uint16_t port) = 0;          // function 09h
  virtual void SetBreak(std::uint16_t port, bool on) = 0;    // function 1Ah
};

// No driver installed: nothing answers.
class NoSerialDriver final : public SerialDriver {
 public:
  std::uint16_t Init(std::uint16_t) override { return 0; }
  void Deinit(std::uint16_t) override {}
  std::uint16_t Status(std::uint16_t) override { return 0; }
  void Transmit(std::uint16_t, std::uint8_t) override {}
  std::uint8_t Receive(std::uint16_t) override { return 0; }
  void SetDtr(std::uint16_t, bool) override {}
  void PurgeOutput(std::uint16_t) override {}
  void SetBreak(std::uint16_t, bool) override {}
};

}  // namespace platform
