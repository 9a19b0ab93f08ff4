// The outcome of one step of rafile: nothing when it worked, otherwise the message that
// the user is shown. The tool stops at the first message.
#pragma once

#include <optional>
#include <string>

namespace rafile {

using Failure = std::optional<std::string>;

}  // namespace rafile
