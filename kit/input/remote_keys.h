// The caller's keys: bytes from the line, with the terminal's escape sequences and the
// control keys of BBS terminals turned into PC extended keys.
#pragma once

#include <cstdint>

namespace kovi {

// Takes one byte, one escape sequence or one 0-pair from the line into RemoteKeys, when
// the line has one and the buffer has room.
void TakeRemoteKey();
// The same, where `status` is the driver's status word of a request made just before,
// with no line call since.
void TakeRemoteKeyAsPolled(std::uint16_t status);

}  // namespace kovi
