// The drop files Remote Access hands the door: EXITINFO.BBS (read at the start, written
// back at the end), DORINFO1.DEF (the COM port) and USERON.BBS (the node).
#pragma once

namespace kovi {

void ReadExitInfo();   // stops the program when EXITINFO.BBS cannot be opened
// Writes the record back in place, all or nothing. When it cannot, the sysop is told on
// the console, the caller's terminal, standard error and in the BBS log, WriteBackFailed
// is set and the result is false; the file then stays as it was.
bool WriteBackExitInfo();
// WriteBackExitInfo, stopping the program with the write failure's code when it fails.
void WriteExitInfo();
void ReadDorInfo();
// Rewrites the caller's own USERON.BBS entry in place; when it cannot, the sysop is told
// (local console, standard error, BBS log), WriteBackFailed is set and the door goes on.
void UpdateUserOn();

}  // namespace kovi
