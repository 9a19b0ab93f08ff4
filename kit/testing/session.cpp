// The testing kit's session: a scratch folder laid out as a BBS leaves it, the simulated
// machine started in the node's folder, the script, and the door run through the kit's
// start-up and session end.
#include <kovi/testing.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "kit/session/program.h"
#include "kit/testing/ra_node.h"
#include "kit/util/short_string.h"
#include "platform/sim/sim_platform.h"

namespace kovi::testing {
namespace {

namespace fs = std::filesystem;

// How long after the script's last step a door that still runs is ended.
constexpr unsigned kScriptEndGraceMs = 60 * 1000;

// create_directory answers false for a folder that already exists, so a name in use is drawn
// again; a real failure throws instead of looping.
fs::path FreshDirectory() {
  std::random_device rd;
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path dir = base / ("kovi-test-" + std::to_string(rd()));
    if (fs::create_directory(dir)) return dir;
  }
}

// The PC scan code of a named extended key; 0 for the names that are characters.
std::uint8_t ScanOf(KeyName name) {
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int scan = 1; scan < 256; ++scan)
    if (NameOfScan(static_cast<std::uint8_t>(scan)) == name) return static_cast<std::uint8_t>(scan);
  return 0;
}

std::string Byte(std::uint8_t b) { return std::string(1, static_cast<char>(b)); }

// A named key's character, for Enter, Esc, Backspace and Tab; 0 for the others.
std::uint8_t CharOf(KeyName name) {
  switch (name) {
    case KeyName::Enter: return 13;
    case KeyName::Esc: return 27;
    case KeyName::Backspace: return 8;
    case KeyName::Tab: return 9;
    default: return 0;
  }
}

// What a caller's terminal sends for a key: the ANSI cursor keys, the control keys BBS
// terminals use for the others, and for the keys a terminal has nothing for (F1 to F10,
// Alt combinations) the 0 and scan code a PC terminal program sends.
std::string CallerBytesFor(Key key) {
  if (key.IsChar()) return Byte(key.Character());
  switch (key.Name()) {
    case KeyName::Up: return "\x1b[A";
    case KeyName::Down: return "\x1b[B";
    case KeyName::Right: return "\x1b[C";
    case KeyName::Left: return "\x1b[D";
    case KeyName::Home: return "\x1b[H";
    case KeyName::End: return "\x1b[K";
    case KeyName::PgUp: return Byte(18);
    case KeyName::PgDn: return Byte(3);
    case KeyName::Insert: return Byte(22);
    case KeyName::Delete: return Byte(127);
    case KeyName::CtrlLeft: return Byte(1);
    case KeyName::CtrlRight: return Byte(6);
    // The zero byte has to be built with Byte: in a string literal it would end the text.
    default: return Byte(0) + Byte(key.scan());
  }
}

// The character is tried first, so Enter is sent as 13 and not as 0 and a scan code.
Key KeyOf(KeyName name) {
  if (const std::uint8_t c = CharOf(name); c != 0) return Key::Char(c);
  return Key::Extended(ScanOf(name));
}

int Weekday(int year, int month, int day) {
  // Sakamoto's method: 0 for Sunday.
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day comes last. For 1 January
  // 2000 the year becomes 1999: 1999 + 499 - 19 + 4 + 0 + 1 = 2484, and 2484 % 7 = 6, a Saturday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

}  // namespace

// What the Session methods share. The setters and script methods store into these fields or pass
// straight to the simulated machine; the BBS's files are written from them in Run.
struct Session::Impl {
  Impl(Source s, CallerInfo c) : source(s), caller(std::move(c)), root(FreshDirectory()) {}

  Source source;
  CallerInfo caller;
  fs::path root;
  std::string program_name = "door";
  // Unset means the text is built from the caller; a text that was set is written as it is, even
  // an empty one.
  std::optional<std::string> drop_text;
  // Made in the Session constructor once the start folder exists, since it is given that folder.
  std::unique_ptr<platform::SimPlatform> sim;
  bool ran = false;

  fs::path DoorDir() const { return root / "DOORS" / "DOOR"; }
  // A Remote Access session starts in NODE1 whatever the caller's node; for the others node 3
  // gives NODE3.
  fs::path StartDir() const {
    return source == Source::RemoteAccess ? root / "NODE1" : root / ("NODE" + std::to_string(caller.node));
  }
  fs::path SystemDir() const { return root / "RA"; }

  // The defaults go in first and the caller's values over them; the other way round the defaults
  // would win. The modem record stays all zero.
  void WriteRaNode() const {
    ConfigImageBytes config{};
    ModemImageBytes modem{};
    ExitInfoImage exit_info{};
    SetDefaultConfig(config);
    SetDefaultExitInfo(exit_info);
    Set(exit_info, exit_info::UserName, ShortString(caller.name));
    Set(exit_info, exit_info::UserHandle, ShortString(caller.alias));
    Set(exit_info, exit_info::UserLocation, ShortString(caller.location));
    Set(exit_info, exit_info::UserSecurity, caller.security);
    Set(exit_info, exit_info::TimeLimit, caller.minutes_left);
    // The record's field has 16 bits: 115200 is held at 65535, where a bare cast would leave
    // 49664. A local caller has 0.
    const std::uint32_t baud = caller.remote ? std::min<std::uint32_t>(caller.baud, 0xFFFF) : 0;
    Set(exit_info, exit_info::BaudRate, static_cast<std::uint16_t>(baud));
    // ANSI and AVATAR are flags in two different bytes; a plain terminal leaves both clear.
    Set(exit_info, exit_info::UserAttributes, static_cast<std::uint8_t>(caller.terminal == Terminal::Ansi ? 0x08 : 0));
    Set(exit_info, exit_info::UserAttributes2,
        static_cast<std::uint8_t>(caller.terminal == Terminal::Avatar ? 0x02 : 0));
    WriteDefaultLanguage(SystemDir());
    WriteRaRecords(SystemDir(), config, modem, exit_info);
  }
};

// The folders come before the simulated machine, and the machine before anything that sets its
// environment or clock. KOVI_DRIVE_C gets the scratch root, so that C:\RA in the records means the
// RA folder beneath it.
Session::Session(Source source, CallerInfo caller) : impl_(std::make_unique<Impl>(source, std::move(caller))) {
  Impl& s = *impl_;
  fs::create_directories(s.DoorDir());
  fs::create_directories(s.StartDir());
  if (source == Source::RemoteAccess) fs::create_directories(s.SystemDir());
  s.sim = std::make_unique<platform::SimPlatform>(s.StartDir().string());
  s.sim->SetEnv("KOVI_DRIVE_C", s.root.string());
  if (source == Source::RemoteAccess) s.sim->SetEnv("RA", "C:\\RA");
  // Gives the clock a start time even when the test sets none; a later call replaces it.
  SetStartTime({});
}

// The error_code form keeps a failed removal from throwing out of the destructor. The door's files
// go with the folder, so a test must read them while the Session lives.
Session::~Session() {
  std::error_code ignored;
  fs::remove_all(impl_->root, ignored);
}

const fs::path& Session::Root() const { return impl_->root; }
fs::path Session::DoorDir() const { return impl_->DoorDir(); }
fs::path Session::StartDir() const { return impl_->StartDir(); }
fs::path Session::SystemDir() const { return impl_->SystemDir(); }
fs::path Session::DropFile() const {
  switch (impl_->source) {
    case Source::Door32: return StartDir() / "DOOR32.SYS";
    case Source::DoorSys: return StartDir() / "DOOR.SYS";
    case Source::DorInfo: return StartDir() / "DORINFO1.DEF";
    case Source::RemoteAccess: break;
  }
  return SystemDir() / "EXITINFO.BBS";
}

void Session::SetDropFileText(std::string text) {
  if (impl_->source == Source::RemoteAccess)
    throw std::logic_error("a Remote Access node's EXITINFO.BBS is written from the caller");
  impl_->drop_text = std::move(text);
}
void Session::SetEnv(std::string name, std::string value) { impl_->sim->SetEnv(std::move(name), std::move(value)); }
void Session::SetStartTime(const StartTime& at) {
  // The clock takes a weekday beside the date, so it is worked out here and the two cannot
  // disagree. The month must be 1 to 12, as it indexes a table.
  impl_->sim->SetDateTime({at.year, at.month, at.day, Weekday(at.year, at.month, at.day), at.hour, at.minute, 0, 0});
}
void Session::SetProgramName(std::string name) { impl_->program_name = std::move(name); }

void Session::Type(std::string_view text, unsigned after_ms) { impl_->sim->CallerTypes(text, after_ms); }
void Session::Press(Key key, unsigned after_ms) { Type(CallerBytesFor(key), after_ms); }
// A name becomes a Key, then the bytes a terminal sends, and ends in Type like typed text.
void Session::Press(KeyName key, unsigned after_ms) { Press(KeyOf(key), after_ms); }
// The local keyboard gives extended keys as 0 and a scan code: Up is those two bytes here, but an
// ANSI sequence when the caller presses it.
void Session::SysopPress(Key key, unsigned after_ms) {
  SysopTypes(key.IsChar() ? Byte(key.Character()) : Byte(0) + Byte(key.scan()), after_ms);
}
void Session::SysopPress(KeyName key, unsigned after_ms) { SysopPress(KeyOf(key), after_ms); }
void Session::SysopTypes(std::string_view text, unsigned after_ms) { impl_->sim->Keys(text, after_ms); }
void Session::Wait(unsigned ms) { impl_->sim->Pause(ms); }
void Session::HangUp(unsigned after_ms) { impl_->sim->DropCarrier(after_ms); }
// Raises a signal to the program; HangUp above drops the carrier instead.
void Session::Terminate(unsigned after_ms, bool hang_up) {
  impl_->sim->RaiseSignal(hang_up ? platform::Signal::HangUp : platform::Signal::Terminate, after_ms);
}

// The script, caller texts and names must be set before this call, which writes the drop files,
// places the program, connects the line and then runs the door.
int Session::Run(DoorBody door) {
  Impl& s = *impl_;
  if (s.ran) throw std::logic_error("a testing Session runs once");
  // Set before any work, so a run that throws cannot be repeated either.
  s.ran = true;
  if (s.source == Source::RemoteAccess) {
    s.WriteRaNode();
  } else {
    WriteBytes(DropFile(), s.drop_text ? *s.drop_text : DropFileText(s.source, s.caller));
  }
  s.sim->SetProgramPath((DoorDir() / s.program_name).string());
  // A local caller gets no line.
  if (s.caller.remote) s.sim->ConnectLine();
  // The kit's own minute ticks would keep an idle door waiting until the caller's time is
  // up: the end of the script ends the session instead.
  s.sim->RaiseSignal(platform::Signal::Terminate, kScriptEndGraceMs);
  return RunKitProgram(*s.sim, door);
}

std::string Session::CallerBytes() const { return impl_->sim->Line().Sent(); }
std::string Session::CallerText() const { return PlainText(CallerBytes()); }

std::string Session::ScreenRow(int y) const {
  // Rows count from 1, as in Screen. Trailing blanks are cut, so an empty row gives an empty
  // string.
  std::string row = impl_->sim->Console().RowText(y);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

std::string Session::Screen() const {
  std::string screen;
  // No line break after row 25: the result holds 24 of them however empty the screen is.
  for (int y = 1; y <= 25; ++y) screen += ScreenRow(y) + (y < 25 ? "\n" : "");
  return screen;
}

std::string Session::Log() const {
  // The RA log is where SetDefaultConfig puts it, C:\RA\RA.LOG; for the other sources the log is
  // looked for in the door's folder.
  const fs::path dir = impl_->source == Source::RemoteAccess ? SystemDir() : DoorDir();
  const std::string name = impl_->source == Source::RemoteAccess ? "RA.LOG" : "KOVI.LOG";
  std::error_code error;
  // With the error_code a folder that cannot be opened yields no entries, and the result is empty,
  // the same as for a missing log.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    std::string file = entry.path().filename().string();
    // Names are compared in upper case, since the host's file system may tell "ra.log" from
    // "RA.LOG". The unsigned char cast keeps toupper defined for bytes above 127.
    for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (file == name) return ReadFile(entry.path());
  }
  return {};
}

std::string Session::Diagnostics() const { return impl_->sim->DiagnosticText(); }
std::uint64_t Session::ElapsedMs() const { return impl_->sim->ElapsedMs(); }
bool Session::ScriptPlayedOut() const { return impl_->sim->ScriptDone() || impl_->sim->ScriptExhausted(); }

void Session::WriteFile(const fs::path& path, std::string_view bytes) const {
  // A relative path lies under the scratch root, an absolute one is used as given; ReadFile and
  // Exists follow the same rule. Missing folders are not created.
  WriteBytes(path.is_relative() ? Root() / path : path, bytes);
}

std::string Session::ReadFile(const fs::path& path) const {
  // Binary, so CR LF pairs reach the test unchanged on every platform.
  std::ifstream in(path.is_relative() ? Root() / path : path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Session::Exists(const fs::path& path) const { return fs::exists(path.is_relative() ? Root() / path : path); }

}  // namespace kovi::testing
