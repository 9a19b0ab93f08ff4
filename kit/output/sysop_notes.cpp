/*
 * Writes fault reports to the door's output and to standard error, and builds the wording for
 * their details. ReportLine goes through DoorWriteLine and adds the standard error copy only when
 * that path has not made one, so a line appears there once. TriedPath and ErrorWords only return
 * text, which the caller puts into a note.
 */
#include "kit/output/sysop_notes.h"

#include <array>
#include <utility>

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"

namespace kovi {

void ReportLine(std::string_view text) {
  // Before the door device is installed, text for the local screen reaches standard
  // error on its own way.
  const bool copied = !Door().DoorDeviceInstalled;
  DoorWriteLine(text);
  if (!copied) SysopNote(text);
}

void SysopNote(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Host().Diagnostic(line);
}

std::string TriedPath(std::string_view path) {
  const platform::DosFileSystem& files = Host().Files();
  std::string text = "tried " + std::string(path);
  const std::optional<std::string> native = files.ToNative(path);
  // The native path is left out when there is none or when it equals the path already shown.
  if (native && *native != path) text += " = " + *native;
  if (std::string drive = files.DriveNote(path); !drive.empty()) text += ", " + drive;
  return text;
}

std::string_view ErrorWords(platform::DosError error) {
  using platform::DosError;
  static constexpr std::array kWords{
      std::pair{DosError::FileNotFound, "no such file"},
      std::pair{DosError::PathNotFound, "no such directory"},
      std::pair{DosError::TooManyFiles, "too many open files"},
      std::pair{DosError::AccessDenied, "access denied"},
      std::pair{DosError::InvalidHandle, "the file is not open"},
      std::pair{DosError::DiskFull, "the disk is full"},
      std::pair{DosError::ReadFault, "the disk failed"},
      std::pair{DosError::SharingViolation, "the file is in use by another process"},
      std::pair{DosError::LockViolation, "the file is locked by another process"},
  };
  for (const auto& [code, words] : kWords) {
    if (code == error) return words;
  }
  // Codes without an entry end here, DosError::None among them, so test for success before asking.
  return "the file could not be used";
}

}  // namespace kovi
