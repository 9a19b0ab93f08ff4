// The drop files Remote Access hands the door: EXITINFO.BBS (read at the start, written
// back at the end), DORINFO1.DEF (the COM port) and USERON.BBS (the node).
#pragma once

namespace kovi {

void ReadExitInfo();   // stops the program when EXITINFO.BBS cannot be opened
void WriteExitInfo();  // stops the program when EXITINFO.BBS cannot be opened for writing
void ReadDorInfo();
void UpdateUserOn();

}  // namespace kovi
