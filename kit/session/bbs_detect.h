// Finding Remote Access: its configuration in the start directory or the directory the
// RA variable names, its system directory, and the two system files the kit reads.
#pragma once

#include <string_view>

namespace kovi {

// True when the file is in the current directory or in the one the variable names.
bool FindSystemFile(std::string_view name, std::string_view variable);
// Stops the program when Remote Access is not found or too old.
void DetectBbs();
// Reads CONFIG.RA and MODEM.RA; false when the CONFIG.RA version is too old.
bool ReadSystemFiles();

}  // namespace kovi
