// The machine as the sysop's set-up check sees it: the DOS files through HostFileSystem
// and the environment, nothing else. No terminal is put into raw mode, no line is opened
// and no console socket made, no signal is taken over and no program is run; what the
// kit would say on standard error is kept for the check to show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/host_files.h"
#include "platform/platform.h"

namespace platform {

class CheckPlatform final : public Platform {
 public:
  // `cwd` is the start directory, `program_path` the program's own path.
  CheckPlatform(std::string cwd, std::string program_path);

  ConsoleGrid& Console() override { return grid_; }
  bool KeyPressed() override { return false; }
  std::uint8_t ReadKey() override { return 0; }
  void SetCursorShape(std::uint8_t, std::uint8_t) override {}
  bool ConsoleShown() const override { return false; }
  void Diagnostic(std::string_view text) override { notes_.append(text); }
  std::uint8_t VideoMode() const override { return 3; }
  std::optional<std::uint16_t> DesqviewVideoBuffer(std::uint16_t) override { return std::nullopt; }
  std::span<std::uint8_t, ConsoleGrid::kBytes> VideoMemory(std::uint16_t) override { return grid_.Memory(); }
  std::uint32_t TickCount() override { return 0; }
  DateTime Now() override { return {}; }
  void Sleep(unsigned) override {}
  void Wait(std::optional<std::uint32_t>) override {}
  void WaitUntilSent(unsigned, bool) override {}
  Signal TakeSignal() override { return Signal::None; }
  DosFileSystem& Files() override { return files_; }
  std::optional<std::string> GetEnv(std::string_view name) override;
  std::string ProgramPath() override { return program_path_; }
  ExecResult Execute(std::string_view, std::string_view, const ExecOptions&) override {
    return {false, 0, "the set-up check runs no program", false};
  }
  SerialDriver& Driver() override { return no_driver_; }
  void SpeakerOff() override {}

  // What the kit said for standard error since the last call.
  std::string TakeNotes() { return std::exchange(notes_, {}); }

 private:
  ConsoleGrid grid_;
  HostFileSystem files_;
  NoSerialDriver no_driver_;
  std::string program_path_;
  std::string notes_;
};

}  // namespace platform
