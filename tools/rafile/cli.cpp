/*
 * Turns the argument list into one action and an exit code. RunRafile hands the arguments to
 * RunCommand, which tries the help and version words, then show, diff and fields, and takes any
 * other word as a kind of file to write. The writers share one shape: they build the whole
 * contents in memory from the values and then make a single WriteWholeFile call, so a bad value
 * ends the command before the output path is touched. Their failures come back as a message that
 * RunCommand prints. RafileInterface walks the same tables that the dispatch uses.
 */
#include "tools/rafile/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "norvel_version.h"
#include "tools/rafile/field_list.h"
#include "tools/rafile/file_write.h"
#include "tools/rafile/ral_file.h"
#include "tools/rafile/read_commands.h"
#include "tools/rafile/record_kinds.h"
#include "tools/rafile/records.h"
#include "tools/rafile/text_files.h"

namespace rafile {
namespace {

using Args = std::span<const std::string_view>;

// The view borrows the vector's storage, so the vector must outlive it and stay unchanged. Zero
// bytes survive because the length is passed along with the pointer.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Failure WriteRecords(platform::FileCalls& calls, const RecordKind& kind, const std::string& path, Args values) {
  std::vector<std::uint8_t> file;
  if (Failure failed = BuildRecords(kind, values, file)) return failed;
  return WriteWholeFile(calls, path, AsText(file));
}

// Each text keeps the index of its value, so BuildRal gets them in command-line order. The first
// value that does not parse ends the command.
Failure WriteRal(platform::FileCalls& calls, const std::string& path, Args values) {
  std::vector<RalText> texts(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (Failure failed = ParseRalText(values[i], texts[i])) return failed;
  }
  std::vector<std::uint8_t> file;
  if (Failure failed = BuildRal(texts, file)) return failed;
  return WriteWholeFile(calls, path, AsText(file));
}

// The emptiness check has to come first, since values[0] on an empty span is undefined. For
// "dorinfo OUT 1 BbsName=X" the port is "1" and the assignments are the one value after it.
Failure WriteDorInfo(platform::FileCalls& calls, const std::string& path, Args values) {
  if (values.empty()) return "dorinfo needs the COM port: a number, or the whole fourth line";
  std::string file;
  if (Failure failed = BuildDorInfo(values[0], values.subspan(1), file)) return failed;
  return WriteWholeFile(calls, path, file);
}

Failure WritePageStat(platform::FileCalls& calls, const std::string& path, Args values) {
  if (values.size() != 1) return "pagestat needs exactly one value (1 hours, 2 not available, 3 available)";
  std::string file;
  if (Failure failed = BuildPageStat(values[0], file)) return failed;
  return WriteWholeFile(calls, path, file);
}

// Commands that write a file other than a record file.
struct TextCommand {
  std::string_view name;
  Failure (*write)(platform::FileCalls& calls, const std::string& path, Args values);
};
// An entry here becomes both a command and an item of RafileInterface. WriteFile looks among the
// record kinds first, so a name they already use would not be reached.
constexpr TextCommand kTextCommands[] = {
    {"ral", WriteRal},
    {"dorinfo", WriteDorInfo},
    {"pagestat", WritePageStat},
};

// dorinfo has its own list of lines and is answered before the record kinds are searched. The
// kinds named in the message are plain text and do not follow the tables.
Failure ListFieldsOf(Args rest, std::ostream& out) {
  if (rest.size() != 1) return "fields needs one kind: exitinfo, config, modem, limits, useron, language or dorinfo";
  if (rest[0] == "dorinfo") {
    out << ListDorInfoLines();
    return std::nullopt;
  }
  const RecordKind* kind = FindRecordKind(rest[0]);
  if (!kind) return "no fields for '" + std::string(rest[0]) + "'";
  out << ListFields(*kind);
  return std::nullopt;
}

// The path is checked before the command word is looked up, so an unknown word standing alone is
// told that it needs the output file. Each writer gets only the values after the path.
Failure WriteFile(platform::FileCalls& calls, std::string_view command, Args rest) {
  if (rest.empty()) return std::string(command) + " needs the output file";
  std::string path(rest[0]);
  if (const RecordKind* kind = FindRecordKind(command)) return WriteRecords(calls, *kind, path, rest.subspan(1));
  for (const TextCommand& text : kTextCommands) {
    if (text.name == command) return text.write(calls, path, rest.subspan(1));
  }
  return "unknown command '" + std::string(command) + "' (rafile --help lists them)";
}

// The commands besides the record kinds and kTextCommands.
constexpr std::string_view kFieldsCommand = "fields";
constexpr std::string_view kShowCommand = "show";
constexpr std::string_view kDiffCommand = "diff";

bool IsOneOf(std::string_view word, std::span<const std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

int RunCommand(Args args, platform::FileCalls& calls, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << UsageText();
    return kExitUsage;
  }
  std::string_view command = args[0];
  if (IsOneOf(command, kHelpWords)) {
    out << UsageText();
    return kExitOk;
  }
  if (IsOneOf(command, kVersionWords)) {
    out << "rafile " << norvel::kVersion << "\n" << norvel::kCopyright << "\n";
    return kExitOk;
  }
  // These two return their own code instead of a Failure, because diff needs 1 for files that
  // differ, which a Failure could not express.
  if (command == kShowCommand) return ShowCommand(args.subspan(1), calls, out, err);
  if (command == kDiffCommand) return DiffCommand(args.subspan(1), calls, out, err);
  Failure failed =
      command == kFieldsCommand ? ListFieldsOf(args.subspan(1), out) : WriteFile(calls, command, args.subspan(1));
  if (failed) {
    err << "rafile: " << *failed << "\n";
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace

std::vector<platform::InterfaceItem> RafileInterface() {
  using platform::InterfaceKind;
  std::vector<platform::InterfaceItem> items;
  for (const RecordKind& kind : RecordKinds()) items.push_back({InterfaceKind::Command, kind.name});
  for (const TextCommand& text : kTextCommands) items.push_back({InterfaceKind::Command, text.name});
  for (std::string_view name : {kFieldsCommand, kShowCommand, kDiffCommand}) {
    items.push_back({InterfaceKind::Command, name});
  }
  // "help" is taken for --help in the command's place: an option, as the page has it.
  for (std::string_view word : kHelpWords) items.push_back({InterfaceKind::Option, word});
  for (std::string_view word : kVersionWords) items.push_back({InterfaceKind::Option, word});
  items.push_back({InterfaceKind::Option, kRecordSeparator});
  // The codes below are spelled as text, so this ties them to the constants: changing a constant
  // stops the build until the list is changed too.
  static_assert(kExitOk == 0 && kExitDiffers == 1 && kExitUsage == 2);
  for (std::string_view code : {"0", "1", "2"}) items.push_back({InterfaceKind::ExitCode, code});
  return items;
}

int RunRafile(Args args, std::ostream& out, std::ostream& err) {
  return RunRafile(args, platform::LinuxFileCalls(), out, err);
}

int RunRafile(Args args, platform::FileCalls& calls, std::ostream& out, std::ostream& err) {
  // Output that did not all arrive is an error of its own, whatever the command gave. The
  // commands print after their reading is done, so errno is still the failed write's.
  errno = 0;
  const int code = RunCommand(args, calls, out, err);
  // Buffered output may fail only when it is pushed out, so the state of the stream is tested
  // after the flush.
  out.flush();
  if (!out.fail()) return code;
  // Saved before anything goes to err, as that write may change errno. Zero means no system call
  // left a reason, and the general wording is used.
  const int error = errno;
  err << "rafile: " << platform::kStdoutWriteError << (error != 0 ? std::strerror(error) : "the write failed")
      << "\n";
  // Replaces even a 0 or 1 from the command, so a script does not take cut-off output for a full
  // answer.
  return kExitUsage;
}

}  // namespace rafile
