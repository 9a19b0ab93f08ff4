// The FOSSIL driver of the real platform: the caller's line of KOVI_LINE on a Linux
// descriptor.
//
// Transmitting puts bytes into a buffer of the driver's own, which goes to the
// descriptor only when it is full or when the program rests (the platform's waits call
// Flush first and Update last): a run of text costs no system call. While a display can
// be stopped by a key the kit polls after every character, so a status request looks at
// the line (sends the buffer, reads what the caller sent, reads DCD and the kernel's
// output queue) only now and then: at most once per look interval, the clock read only
// every few requests, or when requests keep coming without anything being transmitted
// (a loop that polls for a key). Otherwise it answers from what the driver knows.
//
// Carrier is the connection being open (on a serial device also DCD). End of input, a
// reset or a failed write take it away for good, and the bytes not sent are dropped.
// Nothing waits for ever on a caller: a write waits for room for at most the stall time
// and output that the kernel cannot pass on within that time counts as a dead line. When
// the wake descriptor becomes readable (the platform's signalfd: the BBS asks the
// program to end) or the platform calls StopWaiting, the driver stops waiting on the
// caller at all: what the descriptor does not take at once is dropped, and the output
// counts as sent once it left the driver's buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/real/line_codec.h"
#include "platform/real/line_io.h"
#include "platform/real/line_open.h"
#include "platform/real/line_terminal.h"
#include "platform/real/settings.h"
#include "platform/real/wire_buffer.h"
#include "platform/serial_driver.h"

namespace platform {

class LineDriver final : public SerialDriver {
 public:
  static constexpr std::size_t kLongOutputBytes = 64 * 1024;

  struct Options {
    int wake_fd = -1;          // readable when the program has a signal to act on
    int stall_ms = 60'000;     // output making no progress this long: the caller is gone
    int look_interval_ms = 1;  // status requests look at the line at most this often
    // The transmit buffer while output is short: one page, all a node holds at a key
    // wait. During long output on a plain line it doubles at each full send up to
    // kLongOutputBytes, since a write of 4 KiB to a loopback caller costs the door some
    // 2.5 ns a byte more than one of 64 KiB; the larger buffer is given back once the
    // output has gone out before a rest. The buffer has a mapping of its own, whose
    // pages go back to the system at every rest: a key wait holds none of them.
    std::size_t buffer_size = 4096;
    std::function<void(std::string_view)> report;  // why the line cannot be opened
  };

  LineDriver(LineSetting setting, Options options);
  ~LineDriver() override;
  LineDriver(const LineDriver&) = delete;
  LineDriver& operator=(const LineDriver&) = delete;

  // --- SerialDriver. The port number is not used: a process has one line.
  // The first Init opens the line (for listen: waits for the caller); later ones take it
  // up again after Deinit. 0 only when the line cannot be opened at all.
  std::uint16_t Init(std::uint16_t port) override;
  // Sends what is buffered and stops using the line: terminal settings and descriptor
  // flags as they were, connection kept.
  void Deinit(std::uint16_t port) override;
  std::uint16_t Status(std::uint16_t port) override;
  void Transmit(std::uint16_t port, std::uint8_t byte) override;
  void TransmitRun(std::uint16_t port, std::span<const std::uint8_t> bytes) override;
  std::uint8_t Receive(std::uint16_t port) override;
  // Lowering DTR hangs up: a serial line lowers DTR, a socket handed over is shut down,
  // a connection of the driver's own is closed, a terminal or pipe handed over is given
  // up. Raising DTR matters only to a serial line.
  void SetDtr(std::uint16_t port, bool raised) override;
  void PurgeOutput(std::uint16_t port) override;
  void SetBreak(std::uint16_t port, bool on) override;

  // --- For the platform.
  // Sends the buffer (the program is about to rest) and gives back the room long output
  // took.
  void Flush();
  // Looks at the line now (the program has rested): reads what the caller sent, sends the
  // buffer, reads DCD and the output queue.
  void Update();
  // The descriptor a resting program watches for the caller's data or hang-up; -1 when
  // there is nothing to watch.
  int WaitFd() const;
  // The descriptor the caller reads, when it is not the one above: a resting program
  // watches it for the caller's side closing (OutputGone then); -1 otherwise.
  int WatchedWriteFd() const;
  // A serial line whose DCD only a look can tell (no descriptor event comes when it
  // drops).
  bool WatchesModemLines() const { return active_ && carrier_ && ends_.serial; }
  // Nobody reads the line any more (the reader of the output pipe went, or its terminal
  // hung up): the caller is gone, as a send would find.
  void OutputGone() { Lost(); }
  // All output has gone: the driver's buffer is empty and the kernel holds nothing more
  // for the caller (as of the last look), or there is no caller to send to. Once the
  // driver no longer waits on the caller, output has gone when it left the buffer: what
  // the kernel still holds then is not waited for.
  bool OutputSent() const { return !carrier_ || (out_.empty() && (kernel_empty_ || hurry_)); }
  // Decoded bytes are waiting for Receive.
  bool DataWaiting() const { return in_pos_ < in_.size(); }
  // True once after the caller went (a hang-up of the door's own, a failed send, end of
  // input, DCD down, SIGHUP): the program has to look at the line before it rests, or
  // it would sleep until its next timer with nobody there.
  bool TakeNewLoss() { return std::exchange(new_loss_, false); }
  // The line's descriptor while the driver is in use and the caller is there, for a
  // program that is run meanwhile.
  std::optional<int> InheritableFd() const;
  // The same with the descriptor that writes to the caller after it, when that is
  // another file (a BBS that hands the caller over on two pipes); empty when there is no
  // line to pass on.
  std::vector<int> InheritableFds() const;
  // `fd` is open on the file (socket, terminal, pipe) of the line.
  bool SameFileAsLine(int fd) const;
  // Around running a program that inherits the line: the descriptor is passed on with
  // its usual (blocking) flags, and taken back afterwards.
  void BeforeProgram();
  void AfterProgram();
  // While a program runs, with the driver in use or not: the descriptors whose hang-up
  // tells that the caller went (-1 when there is no caller to lose), and whether DCD must
  // be read for it as well. Nothing the caller sent is read for that.
  int HangUpReadFd() const { return carrier_ && dcd_ ? ends_.read_fd : -1; }
  int HangUpWriteFd() const { return HangUpReadFd() >= 0 && ends_.write_fd != ends_.read_fd ? ends_.write_fd : -1; }
  bool HangUpNeedsLooks() const { return HangUpReadFd() >= 0 && ends_.serial; }
  // The BBS dropped the caller (SIGHUP): no carrier from now on, nothing more is sent.
  void CallerDropped() { Lost(); }
  // The program has slept, or the clock has moved on since the last poll: the next status
  // request reads the clock (and looks at the line when the look interval has passed).
  void Rested() { clock_due_ = true; }
  // The program is ending: never wait on the caller again.
  void StopWaiting() { hurry_ = true; }
  // The bytes of the transmit buffer's room that are in memory now (none after a rest).
  std::size_t BufferBytesInMemory() const { return out_.ResidentBytes(); }

 private:
  bool Open();
  void Activate();
  void Deactivate();
  bool LookDue();
  void Fill();
  void Send();
  void GrowForLongOutput();
  void GiveBackRoom();
  bool WaitForRoom(std::int64_t last_move_ms);
  void WatchOutput();
  void RestBriefly();
  void Lost();
  void HangUp();
  void CloseOwned();
  bool WriteIsTerminal() const { return write_kind_ == LineKind::Terminal; }
  std::uint16_t StatusWord() const;

  LineSetting setting_;
  Options options_;
  LineCodec codec_;
  LineEnds ends_;
  LineKind read_kind_ = LineKind::Other;
  LineKind write_kind_ = LineKind::Other;
  RawLine raw_read_;
  RawLine raw_write_;  // a second terminal on standard output
  NonBlockingFlags nonblocking_;

  bool opened_ = false;   // the backend was opened (once per process)
  bool active_ = false;   // between Init and Deinit
  bool carrier_ = false;  // the connection is there
  bool dcd_ = true;       // a serial device's DCD, as last read
  bool hurry_ = false;
  bool new_loss_ = false;  // the caller went and no wait has seen it yet
  bool lent_ = false;      // a program that was run has the line meanwhile
  int polls_waiting_ = 0;      // looks in a row that found output still on its way
  int status_streak_ = 0;      // status requests since the last transmit
  int unclocked_ = 0;          // status requests since the clock was last read
  bool clock_due_ = true;      // the next status request reads the clock
  std::int64_t last_look_ms_ = 0;

  WireBuffer out_{kLongOutputBytes + 4096};  // line form, ready to write
  std::string encoded_;  // one byte as an option makes it: a few bytes, kept in the string
  std::size_t out_limit_ = 0;  // a full buffer: options_.buffer_size, more in long output
  std::string in_;   // decoded, for Receive
  std::size_t in_pos_ = 0;
  bool kernel_empty_ = true;
  std::size_t last_queued_ = 0;
  std::int64_t progress_ms_ = 0;  // when output last moved
};

}  // namespace platform
