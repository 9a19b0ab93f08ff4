#include "platform/real/caller_watch.h"

#include "platform/real/line_terminal.h"

namespace platform {

namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

// POLLRDHUP is a socket's peer closing its side; a pipe or terminal reports POLLHUP,
// which poll() gives without being asked. POLLIN is not asked for, so that data waiting
// on the line wake nothing.
pollfd CallerWatch::ReadEntry() const { return {line_ != nullptr ? line_->HangUpReadFd() : -1, POLLRDHUP, 0}; }

pollfd CallerWatch::WriteEntry() const { return {line_ != nullptr ? line_->HangUpWriteFd() : -1, 0, 0}; }

int CallerWatch::Timeout() const { return line_ != nullptr && line_->HangUpNeedsLooks() ? kModemLookMs : -1; }

bool CallerWatch::Gone(short read_revents, short write_revents) {
  if (line_ == nullptr || line_->HangUpReadFd() < 0) return false;
  bool gone = (read_revents & (kHangUp | POLLRDHUP)) != 0 || (write_revents & kHangUp) != 0;
  if (!gone && line_->HangUpNeedsLooks()) gone = !CarrierDetect(line_->HangUpReadFd()).value_or(true);
  if (gone) line_->CallerDropped();
  return gone;
}

}  // namespace platform
