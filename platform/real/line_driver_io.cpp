// The caller's line: moving bytes between the descriptor and the driver's buffers, and
// telling when output has gone or cannot go.
#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/real/clock.h"
#include "platform/real/line_driver.h"

namespace platform {

namespace {

// Decoded bytes held for Receive; beyond this the caller waits in the kernel's buffers.
constexpr std::size_t kReceiveQueueLimit = 1024;
// Polls in a row that may find output on its way before each further one rests: a loop
// that only waits for the output to drain does not spin.
constexpr int kPollsBeforeResting = 32;
constexpr int kRestMs = 1;

}  // namespace

void LineDriver::Update() {
  if (!active_ || !carrier_) return;
  last_look_ms_ = MonotonicMs();
  Fill();
  Send();  // with the telnet answers that Fill may have added
  if (!carrier_) return;
  if (ends_.serial) {
    const bool dcd = CarrierDetect(ends_.read_fd).value_or(true);
    if (dcd_ && !dcd) new_loss_ = true;
    dcd_ = dcd;
  }
  WatchOutput();
}

void LineDriver::Flush() {
  Send();
  GiveBackRoom();
}

// What is written is taken off the buffer's front once, when the writing stops, so that
// a caller who takes a large buffer a little at a time does not move the rest each time.
void LineDriver::Send() {
  std::int64_t last_move = MonotonicMs();
  std::size_t sent = 0;
  while (active_ && carrier_ && sent < out_.size()) {
    const ssize_t n = WriteSome(ends_.write_fd, write_kind_, out_.View().substr(sent));
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      last_move = progress_ms_ = MonotonicMs();
      kernel_empty_ = false;  // the kernel holds them now, until a look finds them gone
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitForRoom(last_move)) break;
    } else {
      Lost();  // EPIPE, ECONNRESET, EIO: the caller is gone
    }
  }
  // A lost line or a hurried wait has emptied the buffer meanwhile.
  out_.EraseFront(sent);
}

// The limit depends only on how many full buffers have gone, so the writes are the same
// however the bytes are handed over. A line that encodes its bytes keeps the one page.
void LineDriver::GrowForLongOutput() {
  if (!codec_.Plain() || out_limit_ >= kLongOutputBytes) return;
  out_limit_ = std::min(2 * out_limit_, kLongOutputBytes);
}

// Once everything has gone, the buffer's pages go back to the system, however large the
// output made it, and the next output starts from one page again.
void LineDriver::GiveBackRoom() {
  if (!out_.empty()) return;
  out_limit_ = options_.buffer_size;
  out_.Release();
}

// False when the bytes cannot wait any longer (they are dropped then).
bool LineDriver::WaitForRoom(std::int64_t last_move_ms) {
  if (hurry_) {
    out_.Clear();
    return false;
  }
  const std::int64_t left = options_.stall_ms - (MonotonicMs() - last_move_ms);
  if (left <= 0) {
    Lost();
    return false;
  }
  if (WaitFor(ends_.write_fd, POLLOUT, options_.wake_fd, static_cast<int>(left)) == WaitResult::Woken) {
    hurry_ = true;
  }
  return true;
}

void LineDriver::Fill() {
  if (in_pos_ > 0) {
    in_.erase(0, in_pos_);
    in_pos_ = 0;
  }
  std::array<char, 512> raw{};
  while (carrier_ && in_.size() < kReceiveQueueLimit) {
    const ssize_t n = ReadSome(ends_.read_fd, read_kind_, raw.data(), raw.size());
    if (n > 0) {
      std::string replies;  // telnet answers, which a plain line never has
      codec_.Decode(std::string_view(raw.data(), static_cast<std::size_t>(n)), in_, replies);
      out_.Append(replies);
      if (static_cast<std::size_t>(n) < raw.size()) return;  // all there was
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      Lost();  // end of input, a reset, or the terminal hung up
    }
  }
}

// Output has left the driver's buffer; it has gone when the kernel's queue is empty too.
// A queue that does not shrink for the stall time belongs to a caller who is gone.
void LineDriver::WatchOutput() {
  const std::size_t queued = hurry_ ? 0 : KernelQueued(ends_.write_fd, write_kind_);
  const std::int64_t now = MonotonicMs();
  if (queued == 0 || queued < last_queued_) progress_ms_ = now;
  last_queued_ = queued;
  kernel_empty_ = queued == 0;
  if (kernel_empty_) {
    polls_waiting_ = 0;
  } else if (now - progress_ms_ >= options_.stall_ms) {
    Lost();
  } else if (polls_waiting_ >= kPollsBeforeResting) {
    RestBriefly();
  } else {
    ++polls_waiting_;
  }
}

void LineDriver::RestBriefly() {
  pollfd wake{options_.wake_fd, POLLIN, 0};  // a negative descriptor is not watched
  if (::poll(&wake, 1, kRestMs) > 0 && (wake.revents & POLLIN) != 0) hurry_ = true;
}

void LineDriver::Lost() {
  if (carrier_ && dcd_) new_loss_ = true;
  carrier_ = false;
  out_.Clear();
  kernel_empty_ = true;
}

}  // namespace platform
