#include "kit/session/setup_report.h"

#include <algorithm>

#include "kit/session/door_state.h"
#include "kit/session/halt.h"

namespace kovi {
namespace {

constexpr std::size_t kWidth = 80;
constexpr std::string_view kIndent = "         ";  // under the item, past the status word

// A line of the kit's own for standard error, without its leading mark and spaces.
std::string PlainNote(std::string_view line) {
  if (line.starts_with("\xFE")) line.remove_prefix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

void SetUpReport::Add(std::string_view status, std::string_view item, std::string_view what,
                      const std::vector<std::string>& more) {
  std::string line(status);
  line.resize(kIndent.size(), ' ');
  line += item;
  line += ':';
  // Word by word, so that a long text goes on under the item; a hint and a path tried
  // start lines of their own.
  struct Word {
    std::string_view text;
    bool own_line;
  };
  std::vector<Word> words;
  auto split = [&words](std::string_view text, bool own_line) {
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      if (end > at) words.push_back({text.substr(at, end - at), own_line});
      own_line = false;
      at = end + 1;
    }
  };
  split(what, false);
  for (const std::string& part : more) split(part, part.starts_with("hint:") || part.starts_with("tried "));
  bool line_has_word = false;
  for (const Word& word : words) {
    if (line_has_word && (word.own_line || line.size() + 1 + word.text.size() > kWidth)) {
      text_ += line;
      text_ += '\n';
      line = kIndent;
    } else {
      line += ' ';
    }
    line += word.text;
    line_has_word = true;
  }
  text_ += line;
  text_ += '\n';
}

void SetUpReport::Found(std::string_view item, std::string_view what, const std::vector<std::string>& more) {
  Add("found", item, what, more);
}

void SetUpReport::Warning(std::string_view item, std::string_view what, const std::vector<std::string>& more) {
  Add("warning", item, what, more);
}

void SetUpReport::Error(std::string_view item, std::string_view what, const std::vector<std::string>& more) {
  failed_ = true;
  Add("error", item, what, more);
}

std::vector<std::string> SetUpReport::Where(std::string_view kit_path) const {
  const std::string full = Host().Files().FullPath(kit_path);
  const std::optional<std::string> native = Host().Files().Resolve(full);
  if (!native) return {full};
  // A DOS path is shown as the BBS wrote it and as what it stands for on Linux.
  if (full.size() >= 2 && full[1] == ':') return {full, "= " + *native};
  return {*native};
}

std::vector<std::string> SetUpReport::TakeNotes() {
  std::vector<std::string> lines;
  const std::string notes = take_notes_();
  for (std::size_t at = 0; at < notes.size();) {
    std::size_t end = notes.find('\n', at);
    if (end == std::string::npos) end = notes.size();
    if (std::string line = PlainNote(std::string_view(notes).substr(at, end - at)); !line.empty()) {
      lines.push_back(std::move(line));
    }
    at = end + 1;
  }
  return lines;
}

std::optional<std::vector<std::string>> SetUpReport::Attempt(const std::function<void()>& step) {
  TakeNotes();
  try {
    step();
    return std::nullopt;
  } catch (const ProgramStop&) {
    DoorState& d = Door();
    d.Stopped = false;
    d.StopDropped = false;
    d.ExitCode = 0;
    d.FailureCode = 0;
    return TakeNotes();
  }
}

}  // namespace kovi
