// What the door hands the kit to run at the kit's moments, as any callable (a lambda
// with its captures, a function, a bound member): the sysop's keys at the local
// keyboard, the warning of the caller's last minutes, and the warning to a caller who
// types nothing. Each setter returns what it replaces, so that a door can put the
// kit's own back or call it from its own.
#pragma once

#include <cstdint>
#include <functional>

namespace kovi {

// What a sysop key does.
using SysopKeyAction = std::function<void()>;

// Makes the sysop's extended key with PC scan code `scan` (one of scan::k... of
// kovi/supervise.h, or Key::scan() of a key) run `action` when the sysop presses it at
// the local keyboard while the door waits for a key or runs its supervision. The action
// runs with the sysop keys and the display's hot keys out of the way; a key it reads is
// its own. An empty action frees the key: it then reaches the door as a key of its own
// (ReadKey, GetKey), as the caller's keys do. The kit's own keys (Alt-Q, Alt-H, Alt-J,
// Alt-F1 to Alt-F10, ...) are in place from the door's start; F1 to F10 change the
// status page and are not slots. A scan code above 150 has no slot: setting one is a
// programming error (failure 255).
SysopKeyAction SetSysopKey(std::uint8_t scan, SysopKeyAction action);

// What the sysop key with scan code `scan` does now; empty for a free key or one above
// 150.
SysopKeyAction SysopKey(std::uint8_t scan);

// What the door shows as the caller's time runs out: called each time a minute is
// charged, with the minutes left (0 when the time is up, after which the session ends
// whatever the action does). OpenSession puts the kit's own in place, which warns at 3,
// 2 and 1 minutes left and says goodbye at 0; set it after OpenSession. An empty action
// shows nothing. The action is not called again while it runs (it may wait for a key).
using TimeWarningAction = std::function<void(std::uint16_t minutes_left)>;
TimeWarningAction SetTimeWarning(TimeWarningAction action);

// What the door does while the caller types nothing: called once a minute of
// inactivity, with the idle minutes; true disconnects the caller (the kit logs the
// timeout, hangs up and stops the door). OpenSession puts the kit's own in place, which
// warns after 3 minutes and disconnects after 4; set it after OpenSession. An empty
// action turns the inactivity timeout off.
using IdleWarningAction = std::function<bool(std::uint16_t idle_minutes)>;
IdleWarningAction SetIdleWarning(IdleWarningAction action);

}  // namespace kovi
