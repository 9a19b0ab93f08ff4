// Helpers for sessions handing back their files on a disk that fails: a fault turned on
// once the session is open, and checks of what the sysop and the log were told.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "platform/sim/sim_platform.h"

namespace kovi::failing_disk {

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }

// The fault a session body turns on once its session is open (the drop files read).
inline platform::FileFaultRule fault;

inline void OpenThenFail() {
  OpenSession();
  Sim().FileFaults().Add(fault);
}

// Every line of a log is whole: its prefix and its line end.
inline void ExpectWholeLines(const std::string& log) {
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = log.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a piece of a line ends the log: " << log.substr(start);
    EXPECT_EQ(log.compare(start, 2, "> "), 0) << log.substr(start, end - start);
    start = end + 2;
  }
}

}  // namespace kovi::failing_disk
