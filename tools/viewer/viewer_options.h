// The options and exit codes of kovi-view, one row each: the command line is read through
// these rows (an option without one is refused), and a test checks that kovi-view(1) and
// --help name every row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/real/program_interface.h"

namespace norvel::viewer {

enum class ViewerOption : std::uint8_t { Help, Version, Snapshot, TrustUser, EndOfOptions };

struct ViewerOptionRow {
  std::string_view name;
  ViewerOption option;
  bool takes_value = false;  // the next argument, or after '=' in the same one
};

inline constexpr ViewerOptionRow kViewerOptions[] = {
    {"--help", ViewerOption::Help},
    {"-h", ViewerOption::Help},
    {"--version", ViewerOption::Version},
    {"--snapshot", ViewerOption::Snapshot},
    {"--trust-user", ViewerOption::TrustUser, true},
    {"--", ViewerOption::EndOfOptions},
};

// The exit codes besides 0.
inline constexpr int kViewerFailed = 1;    // no door answers, no screen came, no terminal, turned away
inline constexpr int kViewerUsage = 2;     // the command line is wrong
inline constexpr int kViewerDistrust = 3;  // the socket is served by a user not trusted

// The row an argument names: "--trust-user=bob" names --trust-user.
inline const ViewerOptionRow* FindViewerOption(std::string_view arg) {
  for (const ViewerOptionRow& row : kViewerOptions) {
    if (arg == row.name || (row.takes_value && arg.starts_with(row.name) && arg.size() > row.name.size() &&
                            arg[row.name.size()] == '=')) {
      return &row;
    }
  }
  return nullptr;
}

inline std::vector<platform::InterfaceItem> ViewerInterface() {
  using platform::InterfaceKind;
  std::vector<platform::InterfaceItem> items;
  for (const ViewerOptionRow& row : kViewerOptions) {
    // "--" ends the options; it is no option of its own to describe.
    if (row.option != ViewerOption::EndOfOptions) items.push_back({InterfaceKind::Option, row.name});
  }
  static_assert(kViewerFailed == 1 && kViewerUsage == 2 && kViewerDistrust == 3);
  for (std::string_view code : {"0", "1", "2", "3"}) items.push_back({InterfaceKind::ExitCode, code});
  return items;
}

}  // namespace norvel::viewer
