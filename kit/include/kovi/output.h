// Writing to the caller and the local console at once: text with the kit's display codes,
// colours, the cursor and the screen. Reports meant only for the sysop go to standard
// error (SysopNote).
#pragma once

#include "kit/output/output_channel.h"  // DoorTextColor, DoorTextBackground, DoorGotoXY,
                                        // DoorClrScr, DoorClrEol, DoorRepeatChar, DoorWhereX/Y
#include "kit/output/sysop_notes.h"     // SysopNote(text), TriedPath(path)
#include "kit/output/text_output.h"     // DoorWrite(text), DoorWriteLine(text)
