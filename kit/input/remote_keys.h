// The caller's keys: bytes from the line, with the terminal's escape sequences and the
// control keys of BBS terminals turned into PC extended keys.
#pragma once

#include <cstdint>
#include <optional>

namespace kovi {

// Takes one byte, one escape sequence or one 0-pair from the line into RemoteKeys, when
// the line has one and the buffer has room. An escape sequence whose bytes are not all
// there yet is held, and finished by a later call; an ESC held long enough with nothing
// after it becomes the Escape key at the next call.
void TakeRemoteKey();
// The same, where `status` is the driver's status word of a request made just before,
// with no line call since.
void TakeRemoteKeyAsPolled(std::uint16_t status);
// The tick at which an ESC held from the caller becomes the Escape key unless more comes;
// nothing when none is held. A waiting door wakes then to take it.
std::optional<std::uint32_t> LoneEscapeTick();

}  // namespace kovi
