// Writing to a descriptor without losing bytes to signals or short writes; telling
// whether two descriptors are open on the same file.
#pragma once

#include <string_view>

namespace platform {

// Writes all bytes, one write() where the descriptor takes them at once; retries after
// EINTR and waits for room after EAGAIN. False when the descriptor failed.
bool WriteAll(int fd, std::string_view bytes);

// Both descriptors are open on one file (device and inode alike): a socket and its
// duplicate, or one terminal opened twice. False when either cannot be looked at.
bool SameFile(int a, int b);

}  // namespace platform
