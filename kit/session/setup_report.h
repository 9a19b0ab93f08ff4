// The report of the sysop's set-up check (`--check`): one line per item, found with where
// it is, or the problem with a hint; lines kept to 80 columns, a long path or hint going
// on the next line, indented. Errors make the check fail, warnings (an optional file
// missing) do not.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovi {

class SetUpReport {
 public:
  // `take_notes` hands over what the kit said for standard error since it was last asked.
  explicit SetUpReport(std::function<std::string()> take_notes) : take_notes_(std::move(take_notes)) {}

  // `what` follows the item's name, then each of `more`, word by word as they fit in 80
  // columns; a part that begins "hint:" or "tried " starts a line of its own.
  void Found(std::string_view item, std::string_view what, const std::vector<std::string>& more = {});
  void Warning(std::string_view item, std::string_view what, const std::vector<std::string>& more = {});
  void Error(std::string_view item, std::string_view what, const std::vector<std::string>& more = {});
  // A path as the kit names it and, when that is not already it, the Linux path it
  // stands for: "C:\RA\CONFIG.RA" and "= /srv/ra/RA/CONFIG.RA".
  std::vector<std::string> Where(std::string_view kit_path) const;

  // Runs a step of the kit that stops the program on a problem. Nothing when it ran
  // through; otherwise the lines the kit said of it for standard error, the stop undone
  // so that the check goes on.
  std::optional<std::vector<std::string>> Attempt(const std::function<void()>& step);
  // What the kit said for standard error since last asked, one line per entry.
  std::vector<std::string> TakeNotes();

  bool Failed() const { return failed_; }
  const std::string& Text() const { return text_; }

 private:
  void Add(std::string_view status, std::string_view item, std::string_view what,
           const std::vector<std::string>& more);

  std::function<std::string()> take_notes_;
  std::string text_;
  bool failed_ = false;
};

}  // namespace kovi
