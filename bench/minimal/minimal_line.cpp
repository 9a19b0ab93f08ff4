// The yardstick of bench_node_weight: the least a C++ program linked with the shared
// libstdc++ does to be a door on the caller's line. It connects to KOVI_LINE
// (tcp:HOST:PORT) as the door does (name look-up, a non-blocking connect waited for with
// poll, then blocking with TCP_NODELAY), writes one byte and waits for the caller to hang
// up, so that its memory can be read meanwhile.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main() {
  const char* line = std::getenv("KOVI_LINE");
  if (line == nullptr) return 2;
  // A std::string, so that libstdc++ is really used and not only linked.
  const std::string setting(line);
  if (setting.rfind("tcp:", 0) != 0) return 2;
  const std::size_t colon = setting.rfind(':');
  const std::string host = setting.substr(4, colon - 4);
  const std::string port = setting.substr(colon + 1);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return 1;
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return 1;
  if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 10'000) != 1) return 1;
  }
  ::freeaddrinfo(found);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::write(fd, "\x1b", 1) != 1) return 1;
  char byte = 0;
  while (::read(fd, &byte, 1) > 0) {
  }
  ::close(fd);
  return 0;
}
