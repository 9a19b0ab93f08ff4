// Finding the file behind a screen name: the variant that suits the caller's terminal,
// from the language's display directory, the door's directory, the current directory and
// the BBS's display directory, in that order.
#pragma once

#include <string_view>

#include "platform/dos_files.h"

namespace kovi {

// The screen's file, open for reading with writers kept out, or a closed handle when no
// candidate opens. A name with "\", "/" or "." in it is opened exactly as given.
platform::DosFile FindDisplayFile(std::string_view name);

}  // namespace kovi
