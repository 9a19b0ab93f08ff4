// DOS paths to Linux paths by their text alone, without looking at the disk: drive letters
// through KOVI_DRIVE_<letter>, both separators, a current directory, "." and "..". Shared
// by every DosFileSystem, so that each takes a path to the same native path.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos_path {

// Answers an environment variable's value (KOVI_DRIVE_<letter>), or nothing.
using DriveLookup = std::function<std::optional<std::string>(std::string_view)>;

// The absolute, folded components a path stands for; nothing on a drive not mapped.
std::optional<std::vector<std::string>> PathComponents(std::string_view path, const std::string& current_dir,
                                                       const DriveLookup& env);

// How a path's drive maps, for a message: see DosFileSystem::DriveNote.
std::string DriveNoteFor(std::string_view path, const DriveLookup& env);

// A path expanded to a full path in its own spelling: see DosFileSystem::FullPath.
std::string FullPathFor(std::string_view path, const std::string& current_dir);

}  // namespace platform::dos_path
