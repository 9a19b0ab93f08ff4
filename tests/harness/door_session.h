// A whole door session on the simulated platform: a BBS laid out on disk in a temporary
// directory (as on DOS, with drive C mapped to it), the door's own directory, a node
// directory to start in, scripted keys, and the door run in-process through the kit's
// real start-up and exit path. The Remote Access node is the testing kit's
// (kit/testing/ra_node.h); this harness gives tests its records and the simulated
// machine itself, where a door author's test has <kovi/testing.h>.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "kit/session/config_ra.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/session/program.h"
#include "platform/sim/sim_platform.h"

namespace kovi::testing {

class DoorSession {
 public:
  DoorSession();
  ~DoorSession();
  DoorSession(const DoorSession&) = delete;
  DoorSession& operator=(const DoorSession&) = delete;

  // Directories: root is drive C; RA is C:\RA\, the BBS system directory.
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path SystemDir() const { return root_ / "RA"; }
  std::filesystem::path DoorDir() const { return root_ / "DOORS" / "NORVEL"; }
  std::filesystem::path NodeDir() const { return root_ / "NODE1"; }

  platform::SimPlatform& Sim() { return *sim_; }

  // Makes the session a remote one: the caller at `baud` on the simulated line, with an
  // ANSI terminal unless told otherwise. Call before Install.
  platform::SimLine& RemoteCaller(std::uint16_t baud = 38400, std::uint8_t attributes = 0x08);
  // Bytes the caller has received so far.
  std::string CallerGot() const { return sim_->Line().Sent(); }

  // The records a BBS would leave, written to disk by Install; tests change them first.
  ExitInfoImage exit_info{};
  ConfigImageBytes config{};
  ModemImageBytes modem{};
  // Writes CONFIG.RA, MODEM.RA and EXITINFO.BBS into the system directory.
  void Install();

  // Runs the door (or another body) through the kit's start-up and exit path.
  int Run(DoorMain door);
  int RunNorvel();

  // Files.
  static void WriteFile(const std::filesystem::path& path, std::string_view bytes);
  static std::string ReadFile(const std::filesystem::path& path);
  template <std::size_t N>
  static void WriteImage(const std::filesystem::path& path, const ByteImage<N>& image) {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(image.data()), N));
  }
  ExitInfoImage ReadExitInfoFile() const;
  std::string LogText() const;  // the BBS system log, empty when there is none

  // Standard error without the detail lines (indented by two blanks) that only it gets:
  // what the local console alone was shown before the session opened.
  static std::string WithoutDetails(std::string_view diagnostics);

  // The local screen: one row's characters (80), trailing blanks removed.
  std::string ScreenRow(int y) const;

 private:
  std::filesystem::path root_;
  std::unique_ptr<platform::SimPlatform> sim_;
};

}  // namespace kovi::testing
