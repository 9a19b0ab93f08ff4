// Writing to a descriptor without losing bytes to signals or short writes.
#pragma once

#include <string_view>

namespace platform {

// Writes all bytes, one write() where the descriptor takes them at once; retries after
// EINTR and waits for room after EAGAIN. False when the descriptor failed.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform
