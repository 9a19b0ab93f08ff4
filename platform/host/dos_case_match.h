// Finding a name on disk the way DOS would: exactly first, then without regard to case.
#pragma once

#include <sys/types.h>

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

// A path as MatchOnDisk spells it, with what the look at the disk learnt of its last
// component on the way, so that the caller need not look again within the same call.
struct PathOnDisk {
  std::string native;
  // The last component's type bits as lstat gave them or its directory listed them (a
  // symbolic link is not followed); 0 when that was not learnt.
  mode_t entry_type = 0;
  // The last component's directory was listed and holds the name in no case.
  bool missing = false;
};

// MatchOnDisk's answer, by the shortest way: the exact name; then, once the folder as
// given has opened, the name in upper case, which is the smallest of its case variants
// and so the one the folder's listing would give (a DOS installation's names are upper
// case); only then that listing. A folder that does not open as given is walked to from
// the top, as MatchOnDisk does.
PathOnDisk FindOnDisk(const std::vector<std::string>& components);

}  // namespace platform
