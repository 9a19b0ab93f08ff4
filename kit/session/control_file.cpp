/*
 * Reads KEY = VALUE pairs from an open text file, one per call, counting each line read so that an
 * error can name it. A malformed line goes through MalformedLine to ReportControlError, which does
 * not return, so the code after each check can rely on it having passed.
 */
#include "kit/session/control_file.h"

#include "kit/output/sysop_notes.h"
#include "kit/output/text_output.h"
#include "kit/session/halt.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

ShortString LineText(std::uint16_t n) { return LongToStr(n); }

[[noreturn]] void MalformedLine(const ControlFile& file, std::string_view second) {
  ReportControlError("\xFE Error reading CTL file " + file.text.name, second);
}

}  // namespace

bool OpenControlFile(ControlFile& file, std::string_view path) {
  file.line_count = 0;
  return OpenTextFile(file.text, path);
}

void CloseControlFile(ControlFile& file) { CloseTextFile(file.text); }

void ReportControlError(std::string_view first, std::string_view second) {
  ReportLine(first);
  ReportLine(second);
  ReportLine("\xFE Please correct and run again!");
  Halt(0);
}

bool ReadControlLine(ControlFile& file, std::uint16_t& line_number, ShortString& key, ShortString& value) {
  key = ShortString();
  value = ShortString();
  while (key.empty() || value.empty()) {
    if (TextEof(file.text)) break;
    ShortString line = ReadTextLine(file.text, 255);
    line_number = ++file.line_count;
    // The comment is cut before '=' is looked for, so a value cannot hold a ';': "A = b;c" gives
    // "b".
    if (auto comment = line.view().find(';'); comment != std::string_view::npos) line.Truncate(comment);
    line = Trim(line);
    if (line.empty()) continue;
    // The first '=' splits the line: "a=b=c" gives key "A" and value "b=c".
    auto equals = line.view().find('=');
    if (equals == std::string_view::npos) MalformedLine(file, "\xFE Missing '=' in line " + LineText(line_number));
    key = UpperCase(Trim(line.view().substr(0, equals)));
    value = Trim(line.view().substr(equals + 1));
    if (key.empty()) MalformedLine(file, "\xFE Missing identifier before '=' in line " + LineText(line_number));
    if (value.empty())
      MalformedLine(file, "\xFE Missing value for '" + key + "' in line " + LineText(line_number));
  }
  // Reading the last pair can also leave the file at its end, so the empty key is what marks the
  // end.
  return TextEof(file.text) && key.empty();
}

}  // namespace kovi
