// The sysop's paging switch kept in PageStat.RA, and whether the caller may page the
// sysop now (the switch, or the paging hours of CONFIG.RA).
#pragma once

#include <cstdint>

namespace kovi {

// 1: follow the paging hours (also for a missing or unreadable file), 2: the sysop is not
// available, 3: the sysop is available.
std::uint8_t ReadPageStatus();
void WritePageStatus(std::uint8_t status);
bool PagingAllowed();

}  // namespace kovi
