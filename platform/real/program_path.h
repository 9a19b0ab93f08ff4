// The program's own path, as DOS reported it: the path it was started by, made absolute.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The absolute path of the program started as `argv0` from the directory `cwd`.
// Symbolic links are not followed, so a link to an installed binary placed in a door's
// directory makes that the program's directory, as a copy of the program did on DOS.
// An argv0 with a slash is taken against `cwd`; one without is looked up in `path_env`
// (":"-separated, an empty entry meaning the current directory; "/bin:/usr/bin" when
// PATH is unset), the first executable file of that name winning; when no entry has
// one, it is taken against `cwd`. "." is folded, and ".." wherever the component before
// it is not a symbolic link (there, folding would change what the path names). An empty
// argv0 gives an empty result.
std::string ProgramPathFromArgv0(std::string_view argv0, std::string_view cwd,
                                 std::optional<std::string> path_env);

}  // namespace platform
