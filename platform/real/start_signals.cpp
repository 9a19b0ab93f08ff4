#include "platform/real/start_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// The kernel's signal set: bit n-1 for signal n.
constexpr std::uint64_t Bit(int signal) { return std::uint64_t{1} << (signal - 1); }

constexpr std::uint64_t kHeld = Bit(SIGHUP) | Bit(SIGTERM) | Bit(SIGINT) | Bit(SIGPIPE);

}  // namespace

// It may run before anything of the C++ run time or the sanitizers is set up: so it
// touches no library state (the kernel's call directly, not the C library's wrapper,
// which a sanitizer intercepts) and carries no sanitizer instrumentation.
__attribute__((no_sanitize("address"))) __attribute__((no_sanitize("undefined"))) void HoldBbsSignals() {
  const std::uint64_t set = kHeld;
  ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &set, nullptr, sizeof set);
}

}  // namespace platform
