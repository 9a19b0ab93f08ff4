// A door whose memory has truly run out (its address space capped, every byte of it
// taken) still tells the sysop: the memory the kit set aside at the start is given back,
// so the line on standard error, the two log lines and the session end are all written,
// and the door ends with failure 203.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

#if defined(__SANITIZE_ADDRESS__)
#define KOVI_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVI_TEST_ASAN 1
#endif
#endif

namespace kovi {
namespace {

using testing::DoorSession;

#ifdef KOVI_TEST_ASAN
TEST(MemoryExhausted, TheReportAndTheSessionEndStillFindMemory) {
  GTEST_SKIP() << "the address sanitizer's shadow memory does not live within a capped address space";
}
#else
// Where the door's allocations are kept: they must outlive the exception, as memory held
// by the rest of a program would.
std::vector<std::unique_ptr<char[]>>& Hoard() {
  static std::vector<std::unique_ptr<char[]>> hoard;
  return hoard;
}

// Takes memory in ever smaller pieces until not even the smallest is left; the last
// allocation's failure ends the door.
void TakesEveryByte() {
  OpenSession();
  for (std::size_t piece = 1 << 20; piece > 16; piece /= 4) {
    try {
      for (;;) Hoard().push_back(std::make_unique_for_overwrite<char[]>(piece));
    } catch (const std::bad_alloc&) {
    }
  }
  for (;;) Hoard().push_back(std::make_unique_for_overwrite<char[]>(16));
}

// The process's address space in bytes, from /proc.
long long AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
  }
  return -1;
}

TEST(MemoryExhausted, TheReportAndTheSessionEndStillFindMemory) {
  DoorSession s;
  s.Install();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Hoard().reserve(1 << 20);  // room for the pointers, taken before the cap
    const long long now = AddressSpaceBytes();
    const rlimit cap{static_cast<rlim_t>(now + (64LL << 20)), static_cast<rlim_t>(now + (64LL << 20))};
    if (now < 0 || setrlimit(RLIMIT_AS, &cap) != 0) _exit(2);
    const int code = s.Run(TakesEveryByte);
    Hoard().clear();
    Hoard().shrink_to_fit();
    const bool said = s.Sim().DiagnosticText().find("Out of memory caught in kit/session/program.cpp:") !=
                      std::string::npos;
    _exit(said ? code : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the door died by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 203) << "3: nothing on standard error; 2: the cap could not be set";
  const std::string log = s.LogText();
  EXPECT_NE(log.find(" Runtime error 203 at "), std::string::npos) << log;
  EXPECT_NE(log.find(" Out of memory caught in kit/session/program.cpp:"), std::string::npos) << log;
  // The session end wrote the caller's record back.
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeOfCreation), "10:00");
}
#endif

}  // namespace
}  // namespace kovi
