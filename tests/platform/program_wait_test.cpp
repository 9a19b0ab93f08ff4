// Waiting for a program the door runs: after a signal was passed on, a group still there
// when the grace ends is killed once and then only waited for; a program that stops is
// continued, so that the wait ends when it does.
#include "platform/real/program_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/real/process.h"
#include "tests/platform/files_test_support.h"

namespace {

using files_test::EnvOf;
using files_test::TempDir;
using platform::ProgramWait;

pid_t Start(const TempDir& dir, std::string_view program, std::string_view parameters) {
  const platform::HostFileSystem files(dir.str(), EnvOf({}));
  const std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
  const platform::StartedProgram started =
      platform::StartProgram(files, program, parameters, environment, platform::ProgramStreams{});
  return started.child.value_or(-1);
}

// The platform's loop around the wait: its status, the turns it took, and whether it ended
// before `limit` (a guard against a hang only).
struct Waited {
  int status = -1;
  int turns = 0;
  bool ended = false;
};

Waited Await(ProgramWait& wait, std::chrono::seconds limit = std::chrono::seconds(60)) {
  Waited result;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    ++result.turns;
    if (const std::optional<int> status = wait.Ended()) {
      result.status = *status;
      result.ended = true;
      return result;
    }
    std::array<pollfd, 2> fds{{{wait.EndedFd(), POLLIN, 0}, {wait.ChildFd(), POLLIN, 0}}};
    const int timeout = wait.PollTimeout();
    ::poll(fds.data(), fds.size(), timeout < 0 ? 1000 : timeout);
  }
  return result;
}

TEST(ProgramWait, KillsTheGroupOnceAfterTheGraceAndThenOnlyWaits) {
  const TempDir dir;
  const pid_t child = Start(dir, "/bin/sleep", "2");
  ASSERT_GT(child, 0);
  // Nothing is delivered: the program outlives the grace and ends by itself.
  std::vector<std::pair<pid_t, int>> sent;
  ProgramWait wait(child, -1, [&](pid_t to, int signal) {
    sent.emplace_back(to, signal);
    return 0;
  });
  wait.PassOn(SIGHUP);
  const Waited waited = Await(wait);
  ASSERT_TRUE(waited.ended);
  EXPECT_EQ(waited.status, 0);
  int kills = 0;
  for (const auto& [to, signal] : sent) {
    EXPECT_EQ(to, -child);
    kills += signal == SIGKILL ? 1 : 0;
  }
  EXPECT_EQ(kills, 1);
  EXPECT_LT(waited.turns, 20) << "the wait spun after the kill";
}

TEST(ProgramWait, ContinuesAProgramThatStopsAndWaitsForItsEnd) {
  const TempDir dir;
  const pid_t child = Start(dir, "/bin/sh", "-c kill${IFS}-STOP${IFS}$$;touch${IFS}continued");
  ASSERT_GT(child, 0);
  ProgramWait wait(child);
  const Waited waited = Await(wait);
  if (!waited.ended) {
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ASSERT_TRUE(waited.ended) << "the stopped program was left stopped";
  EXPECT_EQ(waited.status, 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"continued"}) << "it ran on after its stop";
}

}  // namespace
