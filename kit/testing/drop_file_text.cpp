// The drop files of other BBSes, written from a caller's description as those BBSes
// write them: CR LF lines, the fields the kit reads in their places and the others with
// plain values.
#include <kovi/testing.h>

#include <string>
#include <vector>

namespace kovi::testing {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Door32(const CallerInfo& c) {
  const char* emulation = c.terminal == Terminal::Ansi ? "1" : c.terminal == Terminal::Avatar ? "2" : "0";
  return Lines({c.remote ? "2" : "0", std::to_string(c.remote ? c.handle : 0), std::to_string(c.remote ? c.baud : 0),
                c.bbs_name, "1", c.name, c.alias, std::to_string(c.security), std::to_string(c.minutes_left),
                emulation, std::to_string(c.node)});
}

// DOOR.SYS knows no AVATAR: such a caller is written as a graphics (ANSI) one.
std::string DoorSys(const CallerInfo& c) {
  const std::string baud = std::to_string(c.remote ? c.baud : 0);
  std::vector<std::string> lines = {
      c.remote ? "COM1:" : "COM0:", baud, "8", std::to_string(c.node), baud, "Y", "N", "Y", "Y", c.name, c.location,
      "000 000-0000", "000 000-0000",
      "",  // the caller's password: left empty
      std::to_string(c.security), "1", "01/01/96", std::to_string(c.minutes_left * 60), std::to_string(c.minutes_left),
      c.terminal == Terminal::Plain ? "NG" : "GR", "24", "N", "1", "1", "12/31/99", "1", "Y", "0", "0", "0", "9999",
      "01/01/96", "C:\\BBS\\", "C:\\BBS\\", "Sysop", c.alias, "00:00", "Y", "N", "Y", "7", "0", "01/01/96", "00:00",
      "00:00", "9999", "0", "0", "0", "", "0", "0"};
  return Lines(lines);
}

std::string DorInfo(const CallerInfo& c) {
  const std::size_t blank = c.name.find(' ');
  const std::string first = c.name.substr(0, blank);
  const std::string last = blank == std::string::npos ? std::string() : c.name.substr(blank + 1);
  const char* graphics = c.terminal == Terminal::Ansi ? "1" : c.terminal == Terminal::Avatar ? "2" : "0";
  return Lines({c.bbs_name, "The", "Sysop", c.remote ? "COM1" : "COM0",
                std::to_string(c.remote ? c.baud : 0) + " BAUD,N,8,1", "0", first, last, c.location, graphics,
                std::to_string(c.security), std::to_string(c.minutes_left), "-1"});
}

}  // namespace

std::string DropFileText(Source source, const CallerInfo& caller) {
  switch (source) {
    case Source::Door32: return Door32(caller);
    case Source::DoorSys: return DoorSys(caller);
    case Source::DorInfo: return DorInfo(caller);
    case Source::RemoteAccess: break;
  }
  return {};
}

}  // namespace kovi::testing
