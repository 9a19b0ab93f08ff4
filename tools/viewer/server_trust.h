// Whom kovi-view talks to: the process that serves a console socket, as the kernel
// tells it (the credentials of the process that made the socket listen), and whether the
// viewer trusts it. A viewer shows the server's screen and sends the sysop's keys to it,
// so it attaches only to a door of its own user or of a user the sysop names, wherever
// the socket is (a folder others may write to, such as /tmp, included).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace norvel::viewer {

struct ServerCredentials {
  pid_t pid = 0;  // 0 when the kernel cannot tell (another process namespace)
  uid_t uid = 0;
};

// The credentials of the socket's other end; nothing (errno set) when they cannot be had.
std::optional<ServerCredentials> ServerOf(int fd);

// The user a --trust-user argument names: a user name, or a user number; the reason
// when it names none.
std::variant<uid_t, std::string> NamedUser(std::string_view text);

// A user as "name (number)", or the number alone for a user without a name.
std::string DescribeUser(uid_t uid);

// Why the server at `path` is not one to attach to; nothing when its user is the
// viewer's own (`own`) or one of `trusted`.
std::optional<std::string> Distrust(const std::string& path, const ServerCredentials& server, uid_t own,
                                    const std::vector<uid_t>& trusted);

}  // namespace norvel::viewer
