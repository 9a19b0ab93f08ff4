// DOS paths to Linux paths: drive letters through KOVI_DRIVE_<letter>, both separators,
// the program's own current directory, and names matched without regard to case.
#include <string>
#include <utility>

#include "platform/host/dos_case_match.h"
#include "platform/host/dos_path_mapping.h"
#include "platform/host/host_files.h"
#include "platform/dos_path.h"

namespace platform {

std::optional<std::string> HostFileSystem::ToNative(std::string_view path) const {
  const auto components = dos_path::PathComponents(path, current_dir_, env_);
  if (!components) return std::nullopt;
  return dos_path::JoinNative(*components);
}

std::optional<std::string> HostFileSystem::Resolve(std::string_view path) const {
  std::optional<PathOnDisk> found = Find(path);
  if (!found) return std::nullopt;
  return std::move(found->native);
}

std::optional<PathOnDisk> HostFileSystem::Find(std::string_view path) const {
  const auto components = dos_path::PathComponents(path, current_dir_, env_);
  if (!components) return std::nullopt;
  return FindOnDisk(*components);
}

std::string HostFileSystem::DriveNote(std::string_view path) const { return dos_path::DriveNoteFor(path, env_); }

std::string HostFileSystem::FullPath(std::string_view path) const {
  return dos_path::FullPathFor(path, current_dir_);
}

}  // namespace platform
