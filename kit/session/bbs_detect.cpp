#include "kit/session/bbs_detect.h"

#include <algorithm>

#include "kit/files/read_shared.h"
#include "kit/output/sysop_notes.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint16_t kLowestVersion = 0x200;
constexpr std::uint8_t kAnyEntry = 0x3F;

ShortString EnvDirectory(std::string_view variable) {
  return AddBackslash(Host().GetEnv(variable).value_or(""));
}

// Where a file that did not open was looked for, for standard error.
void NoteTried(const ShortString& path, platform::DosError error) {
  SysopNote("  " + TriedPath(path.view()) + ": " + std::string(ErrorWords(error)));
}

// Reads the start of a system file, first from the work directory, then from the system
// directory; false when neither opens, after the message `failed` (and on standard error
// both paths tried). A file that opens but cannot be read is one the door cannot use
// either: the same message, with the path and the read's error. The image may then hold
// part of the file; the caller takes the false.
template <std::size_t N>
bool ReadImage(ByteImage<N>& image, std::string_view work_name, std::string_view system_name,
               std::string_view failed) {
  auto& files = Host().Files();
  const ShortString in_work = Door().WorkDir + work_name;
  const ShortString in_system = Door().SystemDir + system_name;
  platform::OpenResult opened = files.Open(in_work, kReadDenyWrite);
  const platform::DosError work_error = opened.error;
  const bool from_work = opened.ok();
  if (!opened.ok()) opened = files.Open(in_system, kReadDenyWrite);
  if (!opened.ok()) {
    DoorWriteLine(failed);
    NoteTried(in_work, work_error);
    NoteTried(in_system, opened.error);
    return false;
  }
  if (const platform::DosError read = opened.file.Read(image).error; read != platform::DosError::None) {
    image = ByteImage<N>{};
    DoorWriteLine(failed);
    NoteTried(from_work ? in_work : in_system, read);
    return false;
  }
  opened.file.Close();
  return true;
}

// Config.RA was in neither place: the start directory and the directory RA names.
void NoteWhereConfigWasSought() {
  SysopNote("  Config.RA: " + TriedPath(Host().Files().FullPath("Config.RA")));
  const std::optional<std::string> ra = Host().GetEnv("RA");
  if (!ra || ra->empty()) {
    SysopNote("  RA is not set: set it to the BBS's system directory");
  } else {
    SysopNote("  Config.RA: " + TriedPath(EnvDirectory("RA") + "Config.RA") + " (RA=" + *ra + ")");
  }
}

}  // namespace

bool FindSystemFile(std::string_view name, std::string_view variable) {
  auto& files = Host().Files();
  return files.FindFirst(name, kAnyEntry) || files.FindFirst(EnvDirectory(variable) + name, kAnyEntry);
}

void DetectBbs() {
  DoorState& d = Door();
  bool usable = false;
  const bool found = FindSystemFile("Config.RA", "RA");
  if (found) {
    d.SystemDir = EnvDirectory("RA");
    usable = ReadSystemFiles();
  }
  if (!usable) {
    DoorWriteLine(d.ConfigRead ? " \xFE Incompatible Remote Access version" : " \xFE No BBS system detected, halting !");
    if (d.ConfigRead) {
      SysopNote("  CONFIG.RA version " + std::to_string(Get(d.ConfigImage, config_ra::ConfigVersion)) +
                "; Remote Access 2.00 (version 512) or later is needed");
    } else if (!found) {
      NoteWhereConfigWasSought();
    }
    Halt(0);
  }
}

bool ReadSystemFiles() {
  DoorState& d = Door();
  if (ReadImage(d.ConfigImage, "Config.Ra", "Config.RA", "\xFE Error opening CONFIG.RA!")) d.ConfigRead = true;
  d.SystemDir = AddBackslash(Get(d.ConfigImage, config_ra::SystemPathField));
  if (Get(d.ConfigImage, config_ra::MultiNodeSystem) == 0)
    d.ExitInfoPath = Host().Files().FullPath(d.SystemDir + "EXITINFO.BBS");
  if (Get(d.ConfigImage, config_ra::ConfigVersion) < kLowestVersion) return false;
  ReadImage(d.ModemImage, "Modem.Ra", "Modem.RA", "\xFE Error opening MODEM.RA");
  d.SendBreak = Get(d.ModemImage, modem_ra::SendBreak) != 0;
  return true;
}

}  // namespace kovi
