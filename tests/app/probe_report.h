// Checks of what the probe program reports about itself: the lines listing its open
// descriptors and where each one leads.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kovi::testing::probe_door {

inline std::vector<std::string> DescriptorLines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t at = report.find("\nfd "); at != std::string::npos; at = report.find("\nfd ", at + 1)) {
    lines.push_back(report.substr(at + 1, report.find('\n', at + 1) - at - 1));
  }
  return lines;
}

// Exactly descriptors 0, 1 and 2, each one of `allowed` (a prefix of the target).
inline void ExpectOnlyStandardStreams(const std::string& report, const std::vector<std::string>& allowed) {
  const std::vector<std::string> lines = DescriptorLines(report);
  ASSERT_EQ(lines.size(), 3u) << report;
  for (int fd = 0; fd < 3; ++fd) {
    const std::string& line = lines[static_cast<std::size_t>(fd)];
    const std::string head = "fd " + std::to_string(fd) + " ";
    ASSERT_TRUE(line.starts_with(head)) << report;
    bool fits = false;
    for (const std::string& target : allowed) fits = fits || line.substr(head.size()).starts_with(target);
    EXPECT_TRUE(fits) << line;
  }
}

}  // namespace kovi::testing::probe_door
