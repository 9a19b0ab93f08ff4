// Appending the kit's own events to the BBS system log.
#pragma once

#include <string_view>

namespace kovi {

// Appends one line to the log named by LogPath in CONFIG.RA ("*N" standing for the node
// number): "> DD-Mmm HH:MM:SS RAnn message", or "> HH:MM:SS  message" when the BBS keeps
// short log lines. Any failure is swallowed and the line is lost.
void BbsLog(std::string_view message);

}  // namespace kovi
