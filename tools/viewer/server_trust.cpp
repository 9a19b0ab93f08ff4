/*
 * Finds out which user serves a connected socket and decides whether the viewer may attach to it.
 * The caller takes the credentials from ServerOf and hands them to Distrust, along with its own
 * uid and the uids NamedUser made of the --trust-user arguments. The user lookups return storage
 * the C library reuses, so an entry is read before the next lookup.
 */
#include "tools/viewer/server_trust.h"

#include <pwd.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "tools/viewer/server_text.h"

namespace norvel::viewer {

std::optional<ServerCredentials> ServerOf(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return std::nullopt;
  return ServerCredentials{peer.pid, peer.uid};
}

std::variant<uid_t, std::string> NamedUser(std::string_view text) {
  const std::string name(text);
  // c_str() ends at the first NUL, so without this test "bob\0x" would be looked up as bob.
  if (!name.empty() && name.find('\0') == std::string::npos) {
    if (const passwd* entry = ::getpwnam(name.c_str())) return entry->pw_uid;
  }
  // A number, as chown(1) takes one: a user may have no entry in the user database.
  unsigned long long number = 0;
  const char* end = text.data() + text.size();
  // An unsigned from_chars takes no sign or blank, so "-1" fails; "1000x" stops at the x and fails
  // at == end.
  const auto [at, error] = std::from_chars(text.data(), end, number);
  // (uid_t)-1 is no user: it means "unchanged" to the system calls.
  if (!text.empty() && error == std::errc() && at == end && number < std::numeric_limits<uid_t>::max()) {
    return static_cast<uid_t>(number);
  }
  return "no user is named " + ServerText(text);
}

std::string DescribeUser(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  const std::string number = std::to_string(uid);
  return entry != nullptr ? ServerText(entry->pw_name) + " (" + number + ")" : number;
}

std::optional<std::string> Distrust(const std::string& path, const ServerCredentials& server, uid_t own,
                                    const std::vector<uid_t>& trusted) {
  // Root gets no exception: uid 0 passes only as `own` or when listed.
  if (server.uid == own || std::find(trusted.begin(), trusted.end(), server.uid) != trusted.end()) return std::nullopt;
  std::string whose = "user " + DescribeUser(own);
  for (uid_t uid : trusted) whose += " or " + DescribeUser(uid);
  const std::string process = server.pid > 0 ? "process " + std::to_string(server.pid) : "a process";
  // Looked up afresh, as DescribeUser's own getpwuid calls may overwrite an earlier entry.
  const passwd* entry = ::getpwuid(server.uid);
  const std::string name = entry != nullptr ? ServerText(entry->pw_name) : std::to_string(server.uid);
  return path + " is served by " + process + " of user " + DescribeUser(server.uid) + ", not by " + whose +
         ": not attached (--trust-user " + name + " attaches to that user's door)";
}

}  // namespace norvel::viewer
