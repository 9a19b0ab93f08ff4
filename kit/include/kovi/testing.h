// The testing kit: a whole door session run in-process on a simulated machine, for a
// door's own tests (link kovi::testing, or pkg-config kovi-testing). A Session makes a
// scratch folder laid out as a BBS leaves it for a door (the door's folder, the node's
// start folder with a drop file, or a Remote Access node), plays a script of what the
// caller types, what the sysop presses at the local console and how time passes, runs
// the door's body through the kit's own start-up and session end, and then shows what
// the caller got, the local screen, the files, the log and the exit code:
//
//   kovi::testing::Session s(kovi::testing::Source::Door32, {.name = "Ann Smith"});
//   s.Type("y", 500);                     // half a second after the door waits
//   s.Press(kovi::KeyName::Down);
//   s.Type("Hello\r");
//   EXPECT_EQ(s.Run(mydoor::RunDoor), 0);
//   EXPECT_NE(s.CallerText().find("Thanks, Ann Smith"), std::string::npos);
//
// The clock moves only when the door waits, so a session of an hour takes no time, and
// every run of a test is the same. A simulated minute after the script's last step, a
// door that still runs is ended as a BBS ends it with SIGTERM (exit code 0), so that a
// test never hangs; ScriptPlayedOut() tells whether that happened. One Session runs once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kovi/keys.h"

namespace kovi::testing {

// What the BBS hands the door: one of the drop files other BBSes write, in the node's
// start folder, or a Remote Access node (CONFIG.RA, EXITINFO.BBS and the rest).
enum class Source : std::uint8_t { Door32, DoorSys, DorInfo, RemoteAccess };

// The caller's terminal, as the drop file says it.
enum class Terminal : std::uint8_t { Plain, Ansi, Avatar };

// The caller the drop file describes. A field a drop file kind has no line for is not
// written (DOOR.SYS names no BBS, DORINFO1.DEF no alias, DOOR32.SYS no location;
// EXITINFO.BBS names no BBS, and a Remote Access session is node 1).
struct CallerInfo {
  std::string name = "Test Caller";
  std::string alias = "tester";
  std::string location = "Springfield";
  std::uint16_t security = 10;
  std::uint16_t minutes_left = 30;
  Terminal terminal = Terminal::Ansi;
  std::uint16_t node = 1;
  std::string bbs_name = "Test BBS";
  // True: the caller is on the (simulated) line at `baud`. False: a local session, the
  // sysop at the console is the caller.
  bool remote = true;
  std::uint32_t baud = 38400;
  // DOOR32.SYS's line 2: the descriptor of the caller's socket, for a door run as a real
  // program (DropFileText); a Session's simulated line has none.
  int handle = 0;
};

// The date and time the session starts at, on the simulated clock.
struct StartTime {
  int year = 1996;
  int month = 3;
  int day = 5;
  int hour = 10;
  int minute = 0;
};

// The door's body, as a door's main() hands it to RunDoorProgram.
using DoorBody = void (*)();

class Session {
 public:
  explicit Session(Source source = Source::Door32, CallerInfo caller = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- The folders, all in the scratch folder, which is removed with the Session.
  // The scratch folder; it is drive C of the BBS's DOS paths too.
  const std::filesystem::path& Root() const;
  // The door's own folder (the kit's DoorDirectory()), where the door keeps its files.
  std::filesystem::path DoorDir() const;
  // The node's folder the door is started in: the drop file of another BBS is here.
  std::filesystem::path StartDir() const;
  // The Remote Access system folder (C:\RA\), with CONFIG.RA and EXITINFO.BBS.
  std::filesystem::path SystemDir() const;
  // The drop file the session is started with (written by Run).
  std::filesystem::path DropFile() const;

  // --- Before Run: what the session starts from.
  // Uses `text` as the drop file instead of the one written from the caller (a drop file
  // as a particular BBS writes it, or a malformed one). Not for a Remote Access node.
  void SetDropFileText(std::string text);
  // An environment setting the door sees (KOVI_DROP_FILE, or the door's own).
  void SetEnv(std::string name, std::string value);
  void SetStartTime(const StartTime& at);
  // The door's program name in DoorDir() (the start-up finds the door's folder by it).
  void SetProgramName(std::string name);

  // --- The script, played in order whenever the door waits for something. `after_ms`
  // is the simulated time that passes first.
  // The caller types `text` (code page 437 bytes; "\r" is Enter).
  void Type(std::string_view text, unsigned after_ms = 0);
  // The caller presses a key: a named key is sent as a caller's terminal sends it
  // (ESC "[A" for Up, Ctrl-R for PgUp, ...).
  void Press(Key key, unsigned after_ms = 0);
  void Press(KeyName key, unsigned after_ms = 0);
  // The sysop presses a key at the local console, in the PC's form; Key::Extended(scan)
  // gives any key by its scan code (Alt-H is 35).
  void SysopPress(Key key, unsigned after_ms = 0);
  void SysopPress(KeyName key, unsigned after_ms = 0);
  // The sysop types characters at the local console.
  void SysopTypes(std::string_view text, unsigned after_ms = 0);
  // Time passes with nothing happening.
  void Wait(unsigned ms);
  // The caller hangs up: the line's carrier drops.
  void HangUp(unsigned after_ms = 0);
  // The BBS sends SIGTERM (`hang_up`: SIGHUP).
  void Terminate(unsigned after_ms = 0, bool hang_up = false);

  // --- Running. Writes the drop file or the Remote Access node, then runs `door` through
  // the kit's start-up and session end, and returns the exit code for the BBS.
  int Run(DoorBody door);

  // --- After Run: what happened.
  // Every byte sent to the caller, escape sequences and all.
  std::string CallerBytes() const;
  // What the caller was sent as text: ANSI escape sequences and CRs taken out, line ends
  // as "\n" (an AVATAR caller's commands stay; read CallerBytes for them).
  std::string CallerText() const;
  // Row `y` (1 to 25) of the local screen, trailing blanks taken off; all rows joined
  // with "\n".
  std::string ScreenRow(int y) const;
  std::string Screen() const;
  // The log the kit wrote: RA.LOG of a Remote Access node, else KOVI.LOG in the door's
  // folder. Empty when there is none.
  std::string Log() const;
  // What the kit reported for standard error, as the kit wrote it: the real program
  // begins each line with its name ("mydoor: ") and leaves out a leading "■ ".
  std::string Diagnostics() const;
  // The simulated milliseconds since the session started.
  std::uint64_t ElapsedMs() const;
  // True when the door still ran a simulated minute after the script's last step and was
  // ended for it.
  bool ScriptPlayedOut() const;

  // --- Files, by path (a relative one is taken from Root()).
  void WriteFile(const std::filesystem::path& path, std::string_view bytes) const;
  std::string ReadFile(const std::filesystem::path& path) const;
  bool Exists(const std::filesystem::path& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The drop file of `source` that a BBS writes for `caller` (CR LF lines), as Session
// writes it: DOOR32.SYS (11 lines), DOOR.SYS (52 lines) or DORINFO1.DEF (13 lines).
std::string DropFileText(Source source, const CallerInfo& caller);

// `bytes` without ANSI escape sequences and CRs: what a reader of the caller's screen
// takes as its text.
std::string PlainText(std::string_view bytes);

}  // namespace kovi::testing
