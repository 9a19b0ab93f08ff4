// Finding a name on disk the way DOS would: exactly first, then without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The entry of `directory` whose name equals `name` without regard to (ASCII) case. When
// several do (CONFIG.RA beside config.ra), the smallest name in byte order is taken, so
// the answer does not depend on the order the directory lists them in.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name);

// The native path of the absolute, folded `components`, each matched on disk exactly
// first and then without regard to case. From the first component that exists in no case
// on, the given spelling is kept.
std::string MatchOnDisk(const std::vector<std::string>& components);

}  // namespace platform
