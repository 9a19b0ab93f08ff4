// The list of last callers: a text file in the door's folder that every node reads and
// changes. One line a call, oldest first: "MM-DD-YY HH:MM|node|name|location". A call is
// added under a lock that keeps every other node out from the reading of the list to the
// writing of it, so that two nodes adding at the same moment both find their call kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lastcallers {

// The list keeps this many calls; the oldest go first.
inline constexpr std::size_t kKeptCalls = 50;

struct Call {
  std::string when;  // "MM-DD-YY HH:MM"
  std::uint16_t node = 0;
  std::string name;
  std::string location;  // empty when the BBS did not say
  bool operator==(const Call&) const = default;
};

// The line of a call, without its line end. A '|' or control character in a name or a
// location (which the fields could not hold) becomes a blank.
std::string CallLine(const Call& call);
// The call on a line; nothing for a line that is not one.
std::optional<Call> ParseCall(std::string_view line);

// The calls in the list, oldest first; none when there is no list yet or it stayed busy.
std::vector<Call> ReadCalls(std::string_view path);

// Adds `call` at the end of the list (the oldest beyond kKeptCalls dropped) and returns
// the list as it is then. Nothing when another node kept the list for two seconds or it
// could not be written; the list is then as it was.
std::optional<std::vector<Call>> AddCall(std::string_view path, const Call& call);

}  // namespace lastcallers
