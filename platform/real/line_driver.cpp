// The caller's line: opening, taking up and leaving it, and the driver functions.
#include "platform/real/line_driver.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/real/clock.h"
#include "platform/real/fd_io.h"

namespace platform {

namespace {

// Status requests in a row, with nothing transmitted, after which every so many look at
// the line: the kit asks twice between characters, a loop that polls for a key without
// end (and a few polls after a display ends cost no system calls).
constexpr int kStreakThatLooks = 8;
// Status requests between two reads of the clock: a read costs as much as the rest of a
// character's way through the kit, and a few requests take well under a microsecond.
constexpr int kRequestsPerClockRead = 16;

bool SameTerminal(int a, int b) {
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

}  // namespace

LineDriver::LineDriver(LineSetting setting, Options options)
    : setting_(std::move(setting)),
      options_(std::move(options)),
      codec_(setting_.telnet, setting_.utf8),
      out_limit_(options_.buffer_size) {}

LineDriver::~LineDriver() {
  hurry_ = true;  // what the caller does not take at once is lost with the program anyway
  Flush();
  Deactivate();
  CloseOwned();
}

bool LineDriver::Open() {
  const OpenedLine opened = OpenLine(setting_, options_.wake_fd);
  if (opened.outcome == OpenOutcome::Failed) {
    if (options_.report) options_.report(opened.error + "\r\n");
    return false;
  }
  opened_ = true;
  if (opened.outcome == OpenOutcome::Woken) {
    hurry_ = true;  // a signal came before the caller: the program is ending, without carrier
    return true;
  }
  ends_ = opened.ends;
  read_kind_ = KindOf(ends_.read_fd);
  write_kind_ = KindOf(ends_.write_fd);
  carrier_ = true;
  progress_ms_ = MonotonicMs();
  if (setting_.backend == LineSetting::Backend::Listen) {
    std::string offers;
    codec_.Offer(offers);
    out_.Append(offers);
  }
  return true;
}

void LineDriver::Activate() {
  raw_read_.Enter(ends_.read_fd, ends_.serial);
  if (ends_.write_fd != ends_.read_fd && write_kind_ == LineKind::Terminal &&
      !(raw_read_.Active() && SameTerminal(ends_.read_fd, ends_.write_fd))) {
    raw_write_.Enter(ends_.write_fd, ends_.serial);
  }
  nonblocking_.Apply(read_kind_ == LineKind::Socket ? -1 : ends_.read_fd,
                     write_kind_ == LineKind::Socket ? -1 : ends_.write_fd);
}

void LineDriver::Deactivate() {
  nonblocking_.Restore();
  raw_write_.Restore();
  raw_read_.Restore();
}

void LineDriver::CloseOwned() {
  if (!ends_.owned || ends_.read_fd < 0) return;
  ::close(ends_.read_fd);
  ends_.read_fd = ends_.write_fd = -1;
}

std::uint16_t LineDriver::Init(std::uint16_t) {
  if (!opened_ && !Open()) return 0;
  if (!active_ && carrier_) Activate();
  active_ = true;
  return kSignature;
}

void LineDriver::Deinit(std::uint16_t) {
  if (!active_) return;
  Flush();
  Deactivate();
  active_ = false;
}

std::uint16_t LineDriver::Status(std::uint16_t) {
  if (active_ && carrier_ && LookDue()) Update();
  return StatusWord();
}

bool LineDriver::LookDue() {
  if (++status_streak_ >= kStreakThatLooks) {
    status_streak_ = 0;
    return true;
  }
  if (options_.look_interval_ms <= 0) return true;
  if (!clock_due_ && ++unclocked_ < kRequestsPerClockRead) return false;
  clock_due_ = false;
  unclocked_ = 0;
  return MonotonicMs() - last_look_ms_ >= options_.look_interval_ms;
}

std::uint16_t LineDriver::StatusWord() const {
  std::uint16_t status = 0;
  if (carrier_ && dcd_) status |= kCarrier;
  if (DataWaiting()) status |= kDataReady;
  if (OutputSent()) status |= kOutputEmpty;
  return status;
}

void LineDriver::Transmit(std::uint16_t port, std::uint8_t byte) { TransmitRun(port, {&byte, 1}); }

// The buffer goes to the descriptor whenever it is full before a byte, so that the writes
// are the same however the bytes are handed over. Plain bytes are copied in runs up to
// the buffer's size; an option that changes bytes encodes them one at a time.
void LineDriver::TransmitRun(std::uint16_t, std::span<const std::uint8_t> bytes) {
  if (!active_ || !carrier_ || bytes.empty()) return;
  while (!bytes.empty()) {
    if (out_.size() >= out_limit_) {
      Send();
      GrowForLongOutput();
    }
    if (!carrier_) return;
    std::size_t take = 1;
    if (codec_.Plain()) {
      take = std::min(bytes.size(), out_limit_ - out_.size());
      out_.Append({reinterpret_cast<const char*>(bytes.data()), take});
    } else {
      encoded_.clear();
      codec_.Encode(bytes.front(), encoded_);
      out_.Append(encoded_);
    }
    bytes = bytes.subspan(take);
  }
  status_streak_ = 0;
  polls_waiting_ = 0;
}

std::uint8_t LineDriver::Receive(std::uint16_t) {
  if (!DataWaiting()) return 0;
  return static_cast<std::uint8_t>(in_[in_pos_++]);
}

void LineDriver::SetDtr(std::uint16_t, bool raised) {
  if (ends_.read_fd < 0) return;
  if (ends_.serial) {
    // A device without modem lines cannot hang up otherwise: the line counts as gone.
    if (!SetDtrLine(ends_.read_fd, raised) && !raised) Lost();
    return;
  }
  if (!raised) HangUp();
}

void LineDriver::HangUp() {
  Lost();
  in_.clear();
  in_pos_ = 0;
  if (ends_.owned) {
    Deactivate();
    CloseOwned();
    return;
  }
  const int fds[] = {ends_.read_fd, ends_.write_fd == ends_.read_fd ? -1 : ends_.write_fd};
  for (const int fd : fds) {
    if (fd >= 0 && KindOf(fd) == LineKind::Socket) ::shutdown(fd, SHUT_RDWR);
  }
  Deactivate();
  for (const int fd : fds) {
    if (fd < 0 || KindOf(fd) == LineKind::Socket) continue;
    if (KindOf(fd) == LineKind::Terminal) SetDtrLine(fd, false);  // where there is a modem
    ReleaseDescriptor(fd);
  }
  ends_.read_fd = ends_.write_fd = -1;
}

void LineDriver::PurgeOutput(std::uint16_t) {
  out_.Clear();
  if (carrier_ && WriteIsTerminal()) PurgeLineOutput(ends_.write_fd);
}

void LineDriver::SetBreak(std::uint16_t, bool on) {
  if (carrier_ && WriteIsTerminal()) SetBreakLine(ends_.write_fd, on);
}

int LineDriver::WaitFd() const { return active_ && carrier_ ? ends_.read_fd : -1; }

int LineDriver::WatchedWriteFd() const {
  return active_ && carrier_ && ends_.write_fd != ends_.read_fd ? ends_.write_fd : -1;
}

std::optional<int> LineDriver::InheritableFd() const {
  if (!active_ || !carrier_ || ends_.read_fd < 0) return std::nullopt;
  return ends_.read_fd;
}

std::vector<int> LineDriver::InheritableFds() const {
  const std::optional<int> read_fd = InheritableFd();
  if (!read_fd) return {};
  if (ends_.write_fd < 0 || ends_.write_fd == *read_fd || SameFile(ends_.write_fd, *read_fd)) return {*read_fd};
  return {*read_fd, ends_.write_fd};
}

bool LineDriver::SameFileAsLine(int fd) const {
  return (ends_.read_fd >= 0 && SameFile(fd, ends_.read_fd)) || (ends_.write_fd >= 0 && SameFile(fd, ends_.write_fd));
}

void LineDriver::BeforeProgram() {
  if (!InheritableFd()) return;
  Flush();
  nonblocking_.Restore();
  if (ends_.owned && ends_.read_fd >= 0) SetCloseOnExec(ends_.read_fd, false);
  lent_ = true;
}

void LineDriver::AfterProgram() {
  if (!std::exchange(lent_, false)) return;
  if (ends_.owned && ends_.read_fd >= 0) SetCloseOnExec(ends_.read_fd, true);
  if (ends_.read_fd >= 0) {
    nonblocking_.Apply(read_kind_ == LineKind::Socket ? -1 : ends_.read_fd,
                       write_kind_ == LineKind::Socket ? -1 : ends_.write_fd);
  }
}

}  // namespace platform
