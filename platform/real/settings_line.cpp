// KOVI_LINE: the syntax of the line backends and their options.
#include <charconv>

#include "platform/real/settings.h"

namespace platform {

namespace {

using Backend = LineSetting::Backend;

struct Scheme {
  std::string_view prefix;
  Backend backend;
  std::string_view form;  // as the message shows it
};

// A plain array, not a std::array deduced from its braces: g++ places that one among
// the writable data, where it takes room in the pages every node keeps to itself.
constexpr Scheme kSchemes[] = {
    Scheme{"fd:", Backend::Fd, "fd:N"},
    Scheme{"tcp:", Backend::Tcp, "tcp:HOST:PORT"},
    Scheme{"unix:", Backend::Unix, "unix:PATH"},
    Scheme{"listen:", Backend::Listen, "listen:[HOST:]PORT"},
    Scheme{"serial:", Backend::Serial, "serial:DEVICE"},
};

constexpr std::string_view kLoopback = "127.0.0.1";

std::string Bad(std::string_view value, std::string_view expected) {
  return "KOVI_LINE: \"" + std::string(value) + "\" is not valid; expected " +
         std::string(expected);
}

template <typename Int>
std::optional<Int> Number(std::string_view text, Int low, Int high) {
  Int n{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (n < low || n > high) return std::nullopt;
  return n;
}

// HOST:PORT with the host in brackets when it is an IPv6 address. Without a colon, and
// when `host_optional`, the text is the port alone.
bool SplitHostPort(std::string_view text, bool host_optional, LineSetting& s) {
  std::string_view host;
  std::string_view port = text;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || text.substr(close + 1, 1) != ":") return false;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (host.find(':') != std::string_view::npos) return false;  // IPv6 needs brackets
  } else if (!host_optional) {
    return false;
  }
  const auto number = Number<std::uint16_t>(port, 1, 65535);
  if (!number || (host.empty() && !host_optional)) return false;
  s.host = host.empty() ? std::string(kLoopback) : std::string(host);
  s.port = *number;
  return true;
}

bool ParseArgument(Backend backend, std::string_view arg, LineSetting& s) {
  switch (backend) {
    case Backend::Fd: {
      const auto fd = Number<int>(arg, 0, 1 << 20);
      if (fd) s.fd = *fd;
      return fd.has_value();
    }
    case Backend::Tcp:
      return SplitHostPort(arg, false, s);
    case Backend::Listen:
      return SplitHostPort(arg, true, s);
    default:
      s.path = std::string(arg);
      return !arg.empty();
  }
}

// Takes ",telnet" and ",utf8" off the end of the value.
std::string_view TakeOptions(std::string_view rest, LineSetting& s) {
  for (;;) {
    if (rest.ends_with(",telnet")) {
      s.telnet = true;
      rest.remove_suffix(7);
    } else if (rest.ends_with(",utf8")) {
      s.utf8 = true;
      rest.remove_suffix(5);
    } else {
      return rest;
    }
  }
}

}  // namespace

std::variant<LineSetting, std::string> ParseLineSetting(std::string_view value) {
  LineSetting s;
  const std::string_view rest = TakeOptions(value, s);
  if (rest == "stdio") {
    s.backend = Backend::Stdio;
    return s;
  }
  for (const Scheme& scheme : kSchemes) {
    if (!rest.starts_with(scheme.prefix)) continue;
    s.backend = scheme.backend;
    if (!ParseArgument(scheme.backend, rest.substr(scheme.prefix.size()), s)) {
      return Bad(value, scheme.form);
    }
    return s;
  }
  return Bad(value,
             "stdio, fd:N, tcp:HOST:PORT, unix:PATH, listen:[HOST:]PORT or serial:DEVICE, "
             "optionally followed by ,telnet and/or ,utf8");
}

}  // namespace platform
