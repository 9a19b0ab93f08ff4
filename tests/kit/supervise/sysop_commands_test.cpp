// The sysop's keys that act at once, pressed at the local keyboard during a session: the
// lock-out, line noise and the function-key commands, and the kit's key map that holds
// them all. The status-line prompts are tested beside it.
#include "kit/supervise/sysop_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/input/keys.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/kit/supervise/sysop_keys_support.h"

namespace kovi {
namespace {

using sysop_keys::Ext;
using testing::DoorSession;

const std::string kAltL = Ext(scan::kAltL);
const std::string kAltG = Ext(scan::kAltG);
// The ten scan codes follow one another, so n runs from 1 to 10 and AltF(10) is kAltF1 + 9.
std::string AltF(int n) { return Ext(static_cast<std::uint8_t>(scan::kAltF1 + n - 1)); }

// The cast holds only while a DoorSession runs, when the host is the simulated platform.
platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }

// The door waits for a key, where the handler may change the colour (a cleared screen
// sets its own).
void WaitForX() {
  OpenSession();
  // The sysop's keys are handled inside GetKey and not returned, so the first key the door sees is
  // the "x", even with commands typed before it.
  EXPECT_EQ(GetKey(), 'x');
}

// The door waits for keys until nobody types any more.
void WaitForever() {
  OpenSession();
  // The loop has no end of its own: the simulation ends the run when its typed keys are used up.
  for (;;) GetKey();
}

// ---- Alt-L: the lock-out.

const std::string kSuspended = "Sorry, but your access to this system has been suspended by the sysop.\r\n";

// GetKey must not return here, since the handler ends the session from inside it. Coming back is
// reported as a failure.
void LockOutNeverReturns() {
  OpenSession();
  GetKey();
  ADD_FAILURE() << "the lock-out key came back to the door";
}

// Runs a whole session in its constructor, with Alt-L as the only key, so a test just looks at
// what is left afterwards. An empty text means that no lock-out screen is written at all.
struct LockedOut {
  DoorSession s;
  int exit_code = -1;
  explicit LockedOut(const std::string& lockout_file) {
    s.RemoteCaller();
    Set(s.exit_info, exit_info::UserElapsed, 5);
    s.Install();
    if (!lockout_file.empty()) s.WriteFile(s.NodeDir() / "LOCKOUT.ASC", lockout_file);
    s.Sim().Keys(kAltL);
    exit_code = s.Run(LockOutNeverReturns);
  }
};

TEST(SysopLockOut, WithoutALockOutScreenShowsTheTextAndEndsTheSession) {
  LockedOut l("");
  EXPECT_EQ(l.exit_code, 0);
  EXPECT_NE(l.s.CallerGot().find(kSuspended), std::string::npos) << l.s.CallerGot();
  EXPECT_NE(l.s.LogText().find("User disconnected after lockout message."), std::string::npos);
  ExitInfoImage after = l.s.ReadExitInfoFile();
  EXPECT_EQ(Get(after, exit_info::UserSecurity), 0);
  EXPECT_EQ(Get(after, exit_info::TimeLimit), 0);
  // The caller had used 5 minutes and had 30 left. Ending the session moves those 30 over, which
  // gives 35 elapsed and a limit of 0.
  EXPECT_EQ(Get(after, exit_info::UserElapsed), 35) << "the 30 minutes left moved to the elapsed ones";
  EXPECT_FALSE(l.s.Sim().Line().DtrRaised());
  // A run that ends for want of keys also stops without an error, so this tells the two endings
  // apart.
  EXPECT_FALSE(l.s.Sim().ScriptExhausted()) << "the handler itself ended the session";
}

TEST(SysopLockOut, ShowsTheLockOutScreenInsteadOfTheText) {
  LockedOut l("Go away.\r\n");
  EXPECT_EQ(l.exit_code, 0);
  EXPECT_NE(l.s.CallerGot().find("Go away.\r\n"), std::string::npos);
  EXPECT_EQ(l.s.CallerGot().find(kSuspended), std::string::npos);
  EXPECT_NE(l.s.LogText().find("User disconnected after lockout message."), std::string::npos);
  EXPECT_EQ(Get(l.s.ReadExitInfoFile(), exit_info::TimeLimit), 0);
  EXPECT_FALSE(l.s.Sim().Line().DtrRaised());
}

// ---- Alt-G: line noise.

TEST(SysopLineNoise, SendsFiftyOneCharactersNoneOfThemHarmful) {
  // Twenty presses give 20 * 51 = 1020 characters, enough for a character that must not be sent to
  // have a fair chance of showing up.
  constexpr int kPresses = 20;
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  // One press after the other: a key pressed while a handler runs reaches the door.
  for (int i = 0; i < kPresses; ++i) s.Sim().Keys(kAltG, 100);
  s.Sim().Keys("x", 100);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    // Throws away what opening the session sent, so that the next call returns the noise alone.
    Sim().Line().TakeSent();
    EXPECT_EQ(GetKey(), 'x');
    std::string noise = Sim().Line().TakeSent();
    EXPECT_EQ(noise.size(), 51u * kPresses);
    for (char c : std::string("\x01\x06\x0b\x0c\x11\x13\x16\x17\x18\x19\x1a`"))
      EXPECT_EQ(noise.find(c), std::string::npos) << static_cast<int>(c);
    // The list starts with a zero byte, so its length of 7 is given; without it the string would
    // be empty and nothing could be found.
    EXPECT_NE(noise.find_first_of(std::string("\0\x02\x03\x04\x05\x07\x08", 7)), std::string::npos)
        << "control characters come up";
  }), 0);
}

// ---- Alt-F1 to Alt-F10: the function-key commands.

TEST(SysopFunctionKeys, EachKeyRunsItsOwnCommand) {
  DoorSession s;
  // Every entry carries its own number, so a key that ran a neighbour's command would show in the
  // ordered list below.
  for (int n = 1; n <= 10; ++n) Set(s.config, config_ra::SysopFunctionKey(n), "C:\\BIN\\PROG" + std::to_string(n) + " -x");
  s.Install();
  for (int n = 1; n <= 10; ++n) s.Sim().Keys(AltF(n), 100);
  s.Sim().Keys("x", 100);
  EXPECT_EQ(s.Run(WaitForX), 0);
  std::vector<std::string> expected;
  for (int n = 1; n <= 10; ++n) expected.push_back("C:\\BIN\\PROG" + std::to_string(n) + " -x");
  EXPECT_EQ(s.Sim().ExecutedCommands(), expected);
}

// Blanks in front are skipped before the entry is judged: the first is then empty and the second
// starts with its question mark. The third key has no entry set by the test.
TEST(SysopFunctionKeys, EmptyAndQuestionMarkEntriesDoNothing) {
  DoorSession s;
  Set(s.config, config_ra::SysopFunctionKey(1), "   ");
  Set(s.config, config_ra::SysopFunctionKey(2), " ?C:\\BIN\\PROG");
  s.Install();
  for (int n = 1; n <= 3; ++n) s.Sim().Keys(AltF(n), 100);
  s.Sim().Keys("x", 100);
  EXPECT_EQ(s.Run(WaitForX), 0);
  EXPECT_TRUE(s.Sim().ExecutedCommands().empty());
}

TEST(SysopFunctionKeys, ACommandClearsTheScreenAndRunsTheExpandedText) {
  DoorSession s;
  // The blanks in front are dropped, "*C" becomes the COMSPEC set below and "*N" the session's
  // node 1, giving "C:\COMMAND.COM /C NODE1.BAT".
  Set(s.config, config_ra::SysopFunctionKey(4), "  *C /C NODE*N.BAT");
  s.Sim().SetEnv("COMSPEC", "C:\\COMMAND.COM");
  s.Install();
  s.Sim().Keys(AltF(4) + "x");
  EXPECT_EQ(s.Run([] {
    OpenSession();
    DoorWriteLine("Some text of the door");
    EXPECT_EQ(GetKey(), 'x');
    EXPECT_EQ(LocalScreen().RowText(1), std::string(80, ' ')) << "cleared before the command";
  }), 0);
  EXPECT_EQ(s.Sim().ExecutedCommands(), std::vector<std::string>{"C:\\COMMAND.COM /C NODE1.BAT"});
}

// "#" names a display file, shown with paging and "s" and "S" as hot keys.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// Plays Alt-F3 on a file of 30 lines, more than a screen holds. The keys in typed_after follow at
// once, so they are already waiting when the display begins.
struct FunctionKeyDisplay {
  DoorSession s;
  explicit FunctionKeyDisplay(const std::string& typed_after) {
    s.RemoteCaller();
    Set(s.config, config_ra::SysopFunctionKey(3), "#NEWS");
    s.Install();
    s.WriteFile(s.NodeDir() / "NEWS.ASC", Lines(30));
    s.Sim().Keys(AltF(3) + typed_after);
    // The door only waits for keys, so the run ends when they are used up, at the more-prompt if
    // no hot key was typed.
    EXPECT_EQ(s.Run(WaitForever), 0);
  }
};

TEST(SysopFunctionKeys, AHashShowsTheDisplayFileWithPaging) {
  FunctionKeyDisplay f("");
  EXPECT_NE(f.s.CallerGot().find("Line 1\r\n"), std::string::npos);
  EXPECT_EQ(f.s.CallerGot().find("Line 30\r\n"), std::string::npos) << "stopped at the more-prompt";
  EXPECT_TRUE(f.s.Sim().ExecutedCommands().empty());
}

TEST(SysopFunctionKeys, TheDisplayStopsAtSOrCapitalS) {
  for (const char* hot : {"s", "S"}) {
    FunctionKeyDisplay f(hot);
    EXPECT_EQ(f.s.CallerGot().find("Line 1\r\n"), std::string::npos) << hot;
  }
}

// ---- The key map.

// The plain function a slot holds; nullptr for an empty slot or any other callable.
using KitHandler = void (*)();
KitHandler Held(const SysopKeyHandler& slot) {
  // target gives a pointer only if the slot holds exactly this type. A lambda in the slot, even
  // one that calls the right handler, would count as nullptr and fail the comparison.
  const KitHandler* held = slot.target<KitHandler>();
  return held != nullptr ? *held : nullptr;
}

TEST(SysopKeyMap, FillsTheSlotsOfTheKitsKeys) {
  DoorSession s;
  s.Install();
  // OpenSession is not called, so the map has to be in place before a door opens its session.
  s.Run([] {
    const auto& slots = Door().SysopKeyHooks;
    EXPECT_EQ(Held(slots[scan::kAltO]), &SysopPaging);
    EXPECT_EQ(Held(slots[scan::kAltS]), &SysopSecurity);
    EXPECT_EQ(Held(slots[scan::kAltG]), &SysopLineNoise);
    EXPECT_EQ(Held(slots[scan::kAltJ]), &SysopShell);
    EXPECT_EQ(Held(slots[scan::kAltL]), &SysopLockOut);
    EXPECT_EQ(Held(slots[scan::kAltF1]), &SysopFunctionKey<1>);
    // The tenth key lies nine codes after the first. The codes just outside the run, on either
    // side, must stay empty.
    EXPECT_EQ(Held(slots[scan::kAltF1 + 9]), &SysopFunctionKey<10>);
    EXPECT_FALSE(slots[scan::kAltF1 + 10]);
    EXPECT_FALSE(slots[scan::kAltF1 - 1]);
  });
}

}  // namespace
}  // namespace kovi
