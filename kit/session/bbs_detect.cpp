#include "kit/session/bbs_detect.h"

#include <algorithm>

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint16_t kLowestVersion = 0x200;
constexpr std::uint8_t kAnyEntry = 0x3F;
constexpr std::uint8_t kReadDenyWrite = platform::open_mode::kRead | platform::open_mode::kDenyWrite;

ShortString EnvDirectory(std::string_view variable) {
  return AddBackslash(Host().GetEnv(variable).value_or(""));
}

// Reads the start of a system file, first from the work directory, then from the system
// directory; false when neither opens.
template <std::size_t N>
bool ReadImage(ByteImage<N>& image, std::string_view work_name, std::string_view system_name) {
  auto& files = Host().Files();
  platform::OpenResult opened = files.Open(Door().WorkDir + work_name, kReadDenyWrite);
  if (!opened.ok()) opened = files.Open(Door().SystemDir + system_name, kReadDenyWrite);
  if (!opened.ok()) return false;
  if (opened.file.Read(image).error != platform::DosError::None) RunTimeFailure(failure::kDiskRead);
  opened.file.Close();
  return true;
}

}  // namespace

bool FindSystemFile(std::string_view name, std::string_view variable) {
  auto& files = Host().Files();
  return files.FindFirst(name, kAnyEntry) || files.FindFirst(EnvDirectory(variable) + name, kAnyEntry);
}

void DetectBbs() {
  DoorState& d = Door();
  bool usable = false;
  if (FindSystemFile("Config.RA", "RA")) {
    d.SystemDir = EnvDirectory("RA");
    usable = ReadSystemFiles();
  }
  if (!usable) {
    DoorWriteLine(d.ConfigRead ? " \xFE Incompatible Remote Access version" : " \xFE No BBS system detected, halting !");
    Halt(0);
  }
}

bool ReadSystemFiles() {
  DoorState& d = Door();
  if (ReadImage(d.ConfigImage, "Config.Ra", "Config.RA")) {
    d.ConfigRead = true;
  } else {
    DoorWriteLine("\xFE Error opening CONFIG.RA!");
  }
  d.SystemDir = AddBackslash(Get(d.ConfigImage, config_ra::SystemPathField));
  if (Get(d.ConfigImage, config_ra::MultiNodeSystem) == 0)
    d.ExitInfoPath = Host().Files().FullPath(d.SystemDir + "EXITINFO.BBS");
  if (Get(d.ConfigImage, config_ra::ConfigVersion) < kLowestVersion) return false;
  if (!ReadImage(d.ModemImage, "Modem.Ra", "Modem.RA")) DoorWriteLine("\xFE Error opening MODEM.RA");
  d.SendBreak = Get(d.ModemImage, modem_ra::SendBreak) != 0;
  return true;
}

}  // namespace kovi
