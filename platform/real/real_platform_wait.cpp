// RealPlatform: time, the wait where the program rests, and the signals of the BBS.
#include <poll.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/real/clock.h"
#include "platform/real/real_platform.h"

namespace platform {

namespace {

sigset_t BbsSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);  // only from kill(): in raw mode Ctrl-C is the key 3
  return set;
}

}  // namespace

std::uint32_t RealPlatform::TickCount() { return clock_.Ticks(); }

DateTime RealPlatform::Now() { return clock_.Now(); }

void RealPlatform::Sleep(unsigned milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1'000'000L};
  while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
  }
  if (line_) line_->Rested();
}

int RealPlatform::WaitTimeout(std::optional<std::uint32_t> wake_tick) {
  std::int64_t ms = -1;
  if (wake_tick) ms = std::min<std::int64_t>(MsUntilTick(clock_.MicrosOfDay(), *wake_tick), INT_MAX);
  if (decoder_.Pending()) {
    const std::int64_t left =
        std::max<std::int64_t>(0, last_key_byte_ms_ + TerminalKeyDecoder::kEscapeTimeoutMs - MonotonicMs());
    ms = ms < 0 ? left : std::min(ms, left);
  }
  // DCD going down wakes no poll (the line ignores the modem lines for reading, so that
  // it can be opened and read without carrier): a serial line is looked at this often.
  if (line_ && line_->WatchesModemLines()) ms = ms < 0 ? kModemLookMs : std::min<std::int64_t>(ms, kModemLookMs);
  return static_cast<int>(ms);
}

bool RealPlatform::PollInputs(int timeout_ms, bool with_line) {
  // A negative descriptor is not watched: no terminal keys, no line. The line's output
  // side, when it has one of its own, is watched only for the caller's side closing.
  const bool line = with_line && line_;
  std::array<pollfd, 7> fds{{{signal_fd_, POLLIN, 0},
                             {key_fd_, POLLIN, 0},
                             {line ? line_->WaitFd() : -1, POLLIN, 0},
                             {server_ ? server_->ListenFd() : -1, POLLIN, 0},
                             {server_ ? server_->ViewerKeysFd() : -1, POLLIN, 0},
                             {line ? line_->WatchedWriteFd() : -1, 0, 0},
                             {resize_fd_, POLLIN, 0}}};
  if (::poll(fds.data(), fds.size(), timeout_ms) <= 0) return false;  // timeout, or EINTR
  if (line && (fds[5].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) line_->OutputGone();
  if ((fds[6].revents & POLLIN) != 0) TakeResize();
  ReadTerminal();
  // A viewer that attached is shown the screen at once.
  if (server_ && (fds[3].revents & POLLIN) != 0) Present();
  const bool signalled = (fds[0].revents & POLLIN) != 0;
  if (signalled) next_signal_look_ms_ = 0;  // the next check takes it at once
  return signalled;
}

// The line's buffer goes out first, so that the caller sees everything before the
// program rests; caller data or a hang-up on the line ends the rest. A line that went
// since the last wait (the door hung up, or sending found the caller gone) is not
// watched any more: the program must notice before it rests, so the wait returns.
void RealPlatform::Wait(std::optional<std::uint32_t> wake_tick) {
  if (line_) line_->Flush();
  Present();
  // A signal taken while a program ran is no longer on its descriptor: it ends the wait.
  if (pending_signal_ != Signal::None) return;
  if (KeyPressed() || (line_ && (line_->DataWaiting() || line_->TakeNewLoss()))) return;
  const int timeout = WaitTimeout(wake_tick);
  if (timeout != 0) PollInputs(timeout, true);
  FlushStaleEscape();
  if (line_) line_->Update();
}

// The driver's buffer goes first; then the kernel's queue is looked at after pauses of 1,
// 2, 4 ... milliseconds, while a signal (and, when asked, a key or the caller's data)
// still ends the rest at once. A signal makes the line stop waiting on the caller, as a
// send waiting for room would. Each look also reads the caller's data and DCD, and gives
// up on output that has not moved for the stall time.
void RealPlatform::WaitUntilSent(unsigned limit_ms, bool keys_end_it) {
  if (!line_) return;
  const std::int64_t deadline = MonotonicMs() + limit_ms;
  line_->Flush();
  Present();
  for (int pause = 1;; pause = std::min(2 * pause, kSentLookCapMs)) {
    line_->Update();
    if (line_->OutputSent()) return;
    const bool key = KeyPressed();  // also takes in what a viewer typed, so it wakes nothing
    if (keys_end_it && (key || line_->DataWaiting())) return;
    const std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) return;
    if (PollInputs(static_cast<int>(std::min<std::int64_t>(pause, left)), keys_end_it)) {
      line_->StopWaiting();
      return;
    }
  }
}

// The kit asks at every supervision check, which during a display is every character:
// the signal descriptor is read at most every few milliseconds, and at once after a wait
// has seen it ready. A signal is still acted on well within a second.
Signal RealPlatform::TakeSignal() {
  if (pending_signal_ != Signal::None) return std::exchange(pending_signal_, Signal::None);
  // Waits wake on the signal's descriptor; between waits a look every few milliseconds
  // is enough.
  const std::int64_t now = CoarseMonotonicMs();
  if (now < next_signal_look_ms_) return Signal::None;
  next_signal_look_ms_ = now + kSignalLookIntervalMs;
  return ReadSignal();
}

// Keys, line data and signals that were read already wait in buffers; anything else can
// only be found by looking, which a new reading of the coarse clock makes worth doing. The
// line is then looked at by the next status request, so a display still notices a key, a
// lost caller or a signal within a clock step or two.
bool RealPlatform::MayHaveNews() {
  if (pending_signal_ != Signal::None || decoder_.Pending() || decoder_.HasKey() || !viewer_keys_.empty()) return true;
  if (line_ && line_->DataWaiting()) return true;
  const std::int64_t now = CoarseMonotonicMs();
  if (now == news_ms_) return false;
  news_ms_ = now;
  if (line_) line_->Rested();
  return true;
}

Signal RealPlatform::ReadSignal() {
  signalfd_siginfo info{};
  while (::read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    // The program ends now: the line no longer waits on the caller. After SIGHUP the BBS
    // has dropped the caller, so there is no carrier and nothing more to send.
    if (info.ssi_signo == SIGHUP) {
      if (line_) line_->CallerDropped();
      return Signal::HangUp;
    }
    if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) {
      if (line_) line_->StopWaiting();
      return Signal::Terminate;
    }
  }
  return Signal::None;
}

void RealPlatform::BlockSignals() {
  const sigset_t set = BbsSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, &saved_mask_);
  signal_fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  // A write to a caller who is gone fails with EPIPE instead of ending the program.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &saved_sigpipe_);
}

void RealPlatform::WatchResize() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);  // saved_mask_ already holds the mask to restore
  resize_fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

// The renderer asks the terminal's size at each frame; the frame after a change draws
// everything.
void RealPlatform::TakeResize() {
  signalfd_siginfo info{};
  while (::read(resize_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
  }
  Present();
}

// The mask goes back to what it was when the platform was made. In a door that mask
// holds the BBS's signals already (HoldBbsSignals, from the program's start): a SIGHUP or
// SIGTERM that comes from here to the exit (a BBS that sees the caller hang up sends
// SIGHUP while the door is already ending) stays pending and never decides the exit code.
void RealPlatform::RestoreSignals() {
  if (resize_fd_ >= 0) ::close(resize_fd_);
  if (signal_fd_ >= 0) {
    while (ReadSignal() != Signal::None) {
    }  // taken now, so that a mask without them does not deliver them on the way out
    ::close(signal_fd_);
  }
  ::pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
  ::sigaction(SIGPIPE, &saved_sigpipe_, nullptr);
}

}  // namespace platform
