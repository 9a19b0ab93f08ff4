// A .RAL language file read back for "rafile show" and "rafile diff": every text in the
// form "rafile ral" takes, N:COLOUR:TEXT, so that writing what show prints gives the
// same file again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rafile/failure.h"
#include "tools/rafile/ral_file.h"

namespace rafile {

inline constexpr std::string_view kRalKindName = "ral";
// The largest .RAL file: the last text may start at offset 65280 and hold a colour byte
// and 255 characters.
inline constexpr std::uint64_t kMostRalBytes = kLastRalPosition + 1 + kLongestRalText;

// A name ending in .RAL, in any case.
bool IsRalFileName(std::string_view path);

// Every text from 1 to the count, as the door reads it: the colour byte at the decoded
// index position, then the characters up to the next text (the file's end for the last).
// The file must be laid out as "rafile ral" writes it, which the message names where it
// is not: the index within the file, text 1 right after the index (nothing after a count
// of 0), every text after the one before it with at least its colour byte, inside the
// file and at most 255 characters long. `path` only names the file in the message.
Failure ReadRal(std::string_view path, std::span<const std::uint8_t> file, std::vector<RalText>& texts);

// "N:COLOUR:TEXT", the text escaped as show prints every text.
std::string RalTextLine(const RalText& text);

// The lines show prints: every text but those the writer gives anyway for a number left
// out (colour 0 and no characters), except the last, whose number is the file's count.
std::vector<std::string> ShowRalTexts(std::span<const RalText> texts);

// "N: COLOUR:TEXT -> COLOUR:TEXT" for each number whose colour or characters differ, a
// number past one file's count shown as "(none)"; the index bytes are compared too, since
// an offset has more than one index word.
std::vector<std::string> RalDifferences(std::span<const RalText> a, std::span<const RalText> b,
                                        std::span<const std::uint8_t> a_bytes, std::span<const std::uint8_t> b_bytes);

}  // namespace rafile
