// The door text device: what the standard output and input become once the session is
// open. Each write runs, in pieces of at most 128 characters, through one pipeline that
// sends the text to the caller and draws it on the local console; reading a line becomes
// a small line editor on the keys of both sides.
#pragma once

#include <cstddef>
#include <string_view>

#include "kit/util/short_string.h"

namespace kovi {

inline constexpr std::size_t kDevicePiece = 128;

// Makes the standard streams the door text device (remembering the console streams).
void InstallDoorDevice();
// Puts the console streams back.
void RemoveDoorDevice();
// Processes one write statement: each piece of 128 characters, then one input poll (left
// out when nothing can have come since the last one). An empty write is the flush alone,
// with its poll. Re-entrant: the pipeline's stages may
// write themselves, and each nested write is processed completely before the outer one
// goes on.
void DeviceWrite(std::string_view text);
// Reads one line from the keys, echoing it to both sides; at most 126 characters.
ShortString DeviceReadLine();

}  // namespace kovi
