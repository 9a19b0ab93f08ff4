// An open session on a simulated line in a directory of its own, for the tests of the
// display codes and macros: what one write gives the caller and what the local screen
// shows, with files for the macros to read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "kit/output/text_output.h"
#include "kit/session/config_ra.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "platform/sim/sim_platform.h"
#include "tests/kit/output/emulation_rig.h"

namespace kovi::testing {

enum class Emu : std::uint8_t { Plain, Ansi, Avatar };

inline std::filesystem::path FreshCodesDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kovi-codes-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// An open session with a caller on a simulated line and no status line, started in a
// directory of its own that is also the work directory; RA\ below it is the system
// directory and MSG\ the message base.
class DisplayCodes : public ::testing::Test {
 protected:
  DisplayCodes() : dir_(FreshCodesDirectory()), sim_(dir_.string()) {
    std::filesystem::create_directories(dir_ / "RA");
    std::filesystem::create_directories(dir_ / "MSG");
    ResetDoorState(sim_);
    sim_.ConnectLine();
    DoorState& d = Door();
    d.FossilPort = 0;
    d.ComPortNumber = 1;
    d.SessionOpen = true;
    d.DoorDeviceInstalled = true;
    d.WorkDir = dir_.string() + "/";
    d.StartDir = dir_.string();
    d.SystemDir = (dir_ / "RA").string() + "/";
    d.ExitInfoPath = (dir_ / "EXITINFO.BBS").string();
    Set(d.ConfigImage, config_ra::MessageBaseDir, (dir_ / "MSG").string());
    Set(d.ExitInfo, exit_info::StatusLinePage, 10);
    Set(d.ExitInfo, exit_info::TimeLimit, 30);
    Set(d.ExitInfo, exit_info::UserName, "Anna Bell");
  }
  ~DisplayCodes() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  static void Emulation(Emu e) {
    Door().AnsiMode = e == Emu::Ansi;
    Door().AvatarMode = e == Emu::Avatar;
  }
  std::string Sent() { return Visible(sim_.Line().TakeSent()); }
  // Every character on the local screen other than a blank, in reading order.
  std::string Drawn() {
    std::string drawn;
    for (int y = 1; y <= platform::ConsoleGrid::kRows; ++y) {
      for (char ch : sim_.Console().RowText(y)) {
        if (ch != ' ') drawn += ch;
      }
    }
    return Visible(drawn);
  }
  void WriteFile(const std::filesystem::path& relative, std::string_view bytes) {
    std::ofstream out(dir_ / relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // What one write of `text` gives the caller.
  std::string Gives(std::string_view text) {
    sim_.Line().TakeSent();
    DoorWrite(text);
    return Sent();
  }

  std::filesystem::path dir_;
  platform::SimPlatform sim_;
};

}  // namespace kovi::testing
