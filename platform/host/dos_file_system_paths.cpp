// DOS paths to Linux paths: drive letters through KOVI_DRIVE_<letter>, both separators,
// the program's own current directory, and names matched without regard to case.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/host/dos_case_match.h"
#include "platform/host/dos_path_mapping.h"
#include "platform/host/host_files.h"
#include "platform/dos_path.h"

namespace platform {

namespace {

bool EntryExists(const std::string& native_path) {
  struct stat info {};
  return ::lstat(native_path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> HostFileSystem::ToNative(std::string_view path) const {
  const auto components = dos_path::PathComponents(path, current_dir_, env_);
  if (!components) return std::nullopt;
  return dos_path::JoinNative(*components);
}

std::optional<std::string> HostFileSystem::Resolve(std::string_view path) const {
  const auto components = dos_path::PathComponents(path, current_dir_, env_);
  if (!components) return std::nullopt;
  std::string exact = dos_path::JoinNative(*components);
  if (EntryExists(exact)) return exact;
  return MatchOnDisk(*components);
}

std::string HostFileSystem::DriveNote(std::string_view path) const { return dos_path::DriveNoteFor(path, env_); }

std::string HostFileSystem::FullPath(std::string_view path) const {
  return dos_path::FullPathFor(path, current_dir_);
}

}  // namespace platform
