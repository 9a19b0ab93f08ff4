// The colour parameters of the ANSI "m" sequence, applied to a PC text attribute.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovi {

// The attribute after one "m" parameter. `remote` is the attribute the caller's terminal
// had before the sequence; parameter 25 takes its foreground and intensity. Parameters
// without a meaning here leave the attribute as it is.
std::uint8_t ApplyColourParameter(std::uint8_t attr, std::uint8_t parameter, std::uint8_t remote);

// The attribute after the parameters in order, each applied as ApplyColourParameter does.
std::uint8_t ApplyColourParameters(std::uint8_t attr, const std::uint8_t* parameters, std::size_t count,
                                   std::uint8_t remote);

}  // namespace kovi
