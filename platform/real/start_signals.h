// The BBS's signals held back from the program's own first instruction. A BBS may send
// SIGTERM or SIGHUP at any moment after it started the door, the first microseconds
// included, and a SIGHUP often comes while the door is already ending (the BBS saw the
// caller hang up too). At its default action such a signal would end the program by the
// signal, and the BBS would see that instead of the errorlevel the door decided. So they
// are blocked before anything else of the program runs, and stay blocked until it exits:
// the platform reads them through its signal descriptor (a signal that came before the
// descriptor existed waits for it), and once the platform is gone they are only left
// pending. SIGPIPE is blocked as well, so that a write to a reader who has gone fails
// with EPIPE instead of ending the program, before the platform exists and after it.
//
// Programs the door starts get none of this: they start with an empty signal mask and
// every signal at its default action (see process.h).
#pragma once

namespace platform {

// Blocks SIGHUP, SIGTERM, SIGINT and SIGPIPE in the calling thread; blocking them again
// changes nothing. Safe to call before the C++ run time is set up.
void HoldBbsSignals();

// The same, for a door's program: a program that calls it (RunDoorProgram does) links the
// entry of the program's preinit array that holds the signals first of all, before the
// initialisers of the shared libraries and of the program's own objects, and then reads
// the time zone so that the heap keeps no hole of the C library's above the session's
// first blocks. Other programs
// (the tests) keep the signal mask they start with.
void HoldBbsSignalsFromStart();

}  // namespace platform
