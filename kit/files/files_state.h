// Fields of the door's state that belong to display files, language texts and the
// BBS's support files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/files/language_ra.h"
#include "kit/util/byte_image.h"
#include "kit/util/short_string.h"
#include "platform/dos_files.h"

namespace kovi {

struct FilesFields {
  LanguageRecordImage LanguageRecord{};
  platform::DosFile RalFile;
  std::uint16_t RalCount = 0;
  bool ShowLanguageWarnings = true;
  bool ColourTexts = true;
  BasicShortString<80> DefaultRalName{"ENGLISH.RAL"};
  bool DisplayInProgress = false;
  bool DisplayPaging = false;
  ShortString DefaultHotKeys{"sS"};
  bool DefaultPaging = true;
  // Set while BbsLog opens and writes the log.
  bool WritingBbsLog = false;
  // The troubles with files told so far ("PATH is a FIFO"), each once a run.
  std::vector<std::string> FileTroubleTold;
};

}  // namespace kovi
