/*
 * Turns the numbered lines of a drop file into a DropRecord, or into a DropError for the first
 * line that cannot be used. Each parser picks its lines through a Lines object, which keeps the
 * first failure; the readers that can fail then give empty text or zero, so a parser runs straight
 * to its end without stopping at a bad field. Finish chooses which of the two results goes out.
 * The parsers read in ascending line order, so the error names the earliest bad line among those
 * they read.
 */
#include "kit/session/drop_formats.h"

#include <charconv>
#include <optional>

namespace kovi {
namespace {

constexpr std::uint32_t kLargestWord = 0xFFFF;

// The result is a view into the argument, so it lives only as long as that text. Text of blanks
// alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

std::optional<std::uint32_t> Digits(std::string_view text) {
  std::uint32_t n = 0;
  // from_chars takes no sign here and skips no blanks, and `end` shows where it stopped, so "-5"
  // and "12a" both give nothing. "70000" passes and is left to Word's range check, while
  // "4294967296" overflows 32 bits and counts as no number.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// One file's lines, read in order; the first line that cannot be used is kept as the
// error and every later read gives nothing.
class Lines {
 public:
  // Only a reference to the lines is kept, and Text returns views into them, so the vector must
  // outlive this object and the views taken from it.
  Lines(std::string_view file, const std::vector<std::string>& lines) : file_(file), lines_(lines) {}

  std::optional<DropError> error;

  // Line n (from 1), trimmed; an error when the file ends before it.
  std::string_view Text(std::size_t n, std::string_view what) {
    if (error) return {};
    if (n > lines_.size()) {
      Fail(n, std::string(what) + std::string(" is missing: the file ends after line ") + std::to_string(lines_.size()));
      return {};
    }
    return Trimmed(lines_[n - 1]);
  }
  // Line n when the file has it, else empty.
  std::string_view Optional(std::size_t n) const { return n <= lines_.size() ? Trimmed(lines_[n - 1]) : std::string_view(); }
  std::string NonEmpty(std::size_t n, std::string_view what) {
    const std::string_view text = Text(n, what);
    if (!error && text.empty()) Fail(n, std::string(what) + std::string(" is empty"));
    return std::string(text);
  }
  // A whole number from 0 to 65535.
  std::uint16_t Word(std::size_t n, std::string_view what) { return Word(n, what, Text(n, what)); }
  std::uint16_t Word(std::size_t n, std::string_view what, std::string_view text) {
    // The shorter Word calls Text to build the last argument, so a missing line has already set
    // the error here and is not taken for a bad number.
    if (error) return 0;
    const auto number = Digits(text);
    if (!number) {
      Fail(n, std::string(what) + std::string(" ") + Quoted(text) + " is not a number");
      return 0;
    }
    if (*number > kLargestWord) {
      Fail(n, std::string(what) + std::string(" ") + Quoted(text) + " is out of range (0 to 65535)");
      return 0;
    }
    return static_cast<std::uint16_t>(*number);
  }
  // The text is passed in, not fetched, because DORINFO1.DEF has more than the number on its line.
  // The full 32-bit range is kept, so 115200 passes where Word would refuse it.
  std::uint32_t Baud(std::size_t n, std::string_view text) {
    if (error) return 0;
    const auto number = Digits(text);
    if (!number) Fail(n, "baud rate " + Quoted(text) + " is not a number");
    return number.value_or(0);
  }
  void Fail(std::size_t n, std::string what) {
    if (!error) error = DropError{n, file_ + " line " + std::to_string(n) + ": " + what};
  }

 private:
  std::string file_;
  const std::vector<std::string>& lines_;
};

DropResult Finish(Lines& lines, DropRecord record) {
  if (lines.error) return *lines.error;
  // A session is never handed over with no time at all: as for EXITINFO.BBS, 0 is 1.
  if (record.minutes_left == 0) record.minutes_left = 1;
  return record;
}

// "COM0" ... "COM99", with or without the colon DOOR.SYS writes; the number, or nothing.
std::optional<std::uint32_t> ComPort(std::string_view text, bool colon) {
  if (colon && text.ends_with(':')) text.remove_suffix(1);
  // At least four characters are needed, so a bare "COM" is refused; "com2:" gives 2 when a colon
  // is allowed.
  if (text.size() < 4 || !SameLetters(text.substr(0, 3), "COM")) return std::nullopt;
  return Digits(text.substr(3));
}

}  // namespace

DropResult ParseDoor32(const std::vector<std::string>& lines, std::string_view file) {
  Lines in(file, lines);
  DropRecord r;
  const std::string_view type = in.Text(1, "the comm type");
  if (!in.error && type != "0" && type != "1" && type != "2")
    in.Fail(1, "comm type " + Quoted(type) + " is not 0 (local), 1 (serial) or 2 (telnet)");
  r.local = type == "0";
  r.baud = in.Baud(3, in.Text(3, "the baud rate"));
  r.bbs_name = std::string(in.Text(4, "the BBS name"));
  in.Text(5, "the user record number");
  r.name = in.NonEmpty(6, "the caller's name");
  r.alias = std::string(in.Text(7, "the caller's alias"));
  r.security = in.Word(8, "security level");
  r.minutes_left = in.Word(9, "time left");
  const std::string_view emulation = in.Text(10, "the emulation");
  if (!in.error) {
    if (emulation == "0") {
      r.emulation = Emulation::Plain;
    } else if (emulation == "1" || emulation == "3" || emulation == "4") {
      r.emulation = Emulation::Ansi;  // RIP and MaxGfx terminals show ANSI too
    } else if (emulation == "2") {
      r.emulation = Emulation::Avatar;
    } else {
      in.Fail(10, "emulation " + Quoted(emulation) + " is not 0 (ASCII), 1 (ANSI), 2 (AVATAR), 3 (RIP) or 4 (MaxGfx)");
    }
  }
  r.node = in.Word(11, "node number");
  return Finish(in, std::move(r));
}

DropResult ParseDoorSys(const std::vector<std::string>& lines, std::string_view file) {
  Lines in(file, lines);
  DropRecord r;
  const std::string_view port = in.Text(1, "the comm port");
  // After a failed read the port counts as 0, so the test below does not build a second message
  // for a line already reported.
  const auto port_number = in.error ? std::optional<std::uint32_t>(0) : ComPort(port, true);
  if (!port_number) in.Fail(1, "comm port " + Quoted(port) + " is not COM0: (local) or COMn:");
  // An empty optional never equals 0, so a refused port does not count as local; "COM0:" does.
  r.local = port_number == 0u;
  r.baud = in.Baud(2, in.Text(2, "the baud rate"));
  r.node = in.Word(4, "node number");
  r.name = in.NonEmpty(10, "the caller's name");
  r.location = std::string(in.Text(11, "the caller's location"));
  r.security = in.Word(15, "security level");
  r.minutes_left = in.Word(19, "time left");
  const std::string_view graphics = in.Text(20, "the graphics mode");
  if (!in.error) {
    if (SameLetters(graphics, "GR")) {
      r.emulation = Emulation::Ansi;
    } else if (SameLetters(graphics, "NG") || SameLetters(graphics, "7E")) {
      r.emulation = Emulation::Plain;
    } else {
      in.Fail(20, "graphics mode " + Quoted(graphics) + " is not GR, NG or 7E");
    }
  }
  // The older 31-line form ends before the alias.
  r.alias = std::string(in.Optional(36));
  return Finish(in, std::move(r));
}

DropResult ParseDorInfo(const std::vector<std::string>& lines, std::string_view file) {
  Lines in(file, lines);
  DropRecord r;
  r.bbs_name = std::string(in.Text(1, "the BBS name"));
  const std::string_view port = in.Text(4, "the comm port");
  // No colon is removed here, so "COM1:" leaves "1:" for Digits and is refused.
  const auto port_number = in.error ? std::optional<std::uint32_t>(0) : ComPort(port, false);
  if (!port_number) in.Fail(4, "comm port " + Quoted(port) + " is not COM0 (local) or COMn");
  r.local = port_number == 0u;
  // "38400 BAUD,N,8,1": the number before the first blank.
  const std::string_view baud = in.Text(5, "the baud rate");
  // Without a blank, find gives npos and the whole line is taken: "19200" passes, "19200,N" is
  // refused.
  r.baud = in.Baud(5, baud.substr(0, baud.find(' ')));
  const std::string first = in.NonEmpty(7, "the caller's first name");
  const std::string_view last = in.Text(8, "the caller's last name");
  r.name = last.empty() ? first : first + " " + std::string(last);
  r.location = std::string(in.Text(9, "the caller's location"));
  const std::string_view graphics = in.Text(10, "the graphics mode");
  if (!in.error) {
    if (graphics == "0") {
      r.emulation = Emulation::Plain;
    } else if (graphics == "1" || graphics == "3") {
      r.emulation = Emulation::Ansi;
    } else if (graphics == "2") {
      r.emulation = Emulation::Avatar;
    } else {
      in.Fail(10, "graphics mode " + Quoted(graphics) + " is not 0 (ASCII), 1 (ANSI), 2 (AVATAR) or 3 (RIP)");
    }
  }
  r.security = in.Word(11, "security level");
  r.minutes_left = in.Word(12, "time left");
  return Finish(in, std::move(r));
}

}  // namespace kovi
