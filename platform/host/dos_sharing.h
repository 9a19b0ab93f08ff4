// DOS sharing modes as advisory open-file-description locks. Such a lock belongs to one
// open of a file (not to the process), so two opens in one process conflict exactly as
// two opens in two processes do, and it is released when that open is closed.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dos_files.h"
#include "platform/host/file_calls.h"

namespace platform {

enum class SharingLock : std::uint8_t { None, Shared, Exclusive };

// The lock that a sharing code (bits 4 to 6 of the open mode) takes; nothing for a code
// DOS does not know.
std::optional<SharingLock> LockForSharing(std::uint8_t sharing_bits);

// Locks the whole file behind `fd`, without waiting. SharingViolation when another open
// holds a conflicting lock. A file system that keeps no locks opens the file unlocked,
// as DOS did without SHARE loaded.
DosError TakeSharingLock(FileCalls& calls, int fd, SharingLock lock);

}  // namespace platform
