// Finding the program's own path from argv[0], the current directory and PATH.
#include "platform/real/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {

namespace {

// Turns argv[0] into an absolute path by working on its text. A name with a slash goes straight to
// MakeAbsolute; a bare name is tried in each search entry in order, with the current directory as
// the last resort. Paths are built as a stack of components that Join writes out, and the disk is
// asked only whether a component is a link and whether a candidate can be run.
constexpr std::string_view kDefaultSearchPath = "/bin:/usr/bin";

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // At the last piece end is npos, and substr cuts the huge length down to what is left. An
    // empty text gives one empty piece.
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

std::string Join(const std::vector<std::string>& components) {
  std::string joined;
  for (const std::string& component : components) joined += "/" + component;
  return joined.empty() ? std::string("/") : joined;
}

bool IsSymbolicLink(const std::string& native_path) {
  struct stat info {};
  return ::lstat(native_path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Appends `path` to `stack` without following links: ".." removes the last component
// only when that component is not itself a symbolic link.
void Append(std::vector<std::string>& stack, std::string_view path) {
  for (std::string_view part : SplitAt(path, '/')) {
    if (part.empty() || part == ".") continue;
    // With /a/b on the stack, ".." leaves /a if b is a directory, but /a/b/.. if b is a link. A
    // ".." kept that way also keeps the one after it.
    const bool foldable = part == ".." && !stack.empty() && stack.back() != ".." &&
                          !IsSymbolicLink(Join(stack));
    if (foldable) {
      stack.pop_back();
    } else if (part != ".." || !stack.empty()) {
      stack.emplace_back(part);  // ".." at the root is the root
    }
  }
}

std::string MakeAbsolute(std::string_view path, std::string_view cwd) {
  std::vector<std::string> stack;
  if (path.empty() || path.front() != '/') Append(stack, cwd);
  Append(stack, path);
  return Join(stack);
}

bool IsExecutableFile(const std::string& native_path) {
  struct stat info {};
  // stat follows links, so a link to a program counts; directories also carry execute permission,
  // hence the regular file test.
  return ::stat(native_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(native_path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ProgramPathFromArgv0(std::string_view argv0, std::string_view cwd,
                                 std::optional<std::string> path_env) {
  if (argv0.empty()) return {};
  if (argv0.find('/') != std::string_view::npos) return MakeAbsolute(argv0, cwd);
  // A PATH that is set but empty is one empty entry, the current directory, not the default.
  const std::string search = path_env ? *path_env : std::string(kDefaultSearchPath);
  for (std::string_view entry : SplitAt(search, ':')) {
    const std::string directory = entry.empty() ? std::string(".") : std::string(entry);
    const std::string candidate = MakeAbsolute(directory + "/" + std::string(argv0), cwd);
    if (IsExecutableFile(candidate)) return candidate;
  }
  return MakeAbsolute(argv0, cwd);
}

}  // namespace platform
