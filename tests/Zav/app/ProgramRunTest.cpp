// Programs the program starts get the signals a shell would give them.
#include "app/desktop/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ProgramRun, AStartedProgramGetsBackTheSigpipeTheProgramIgnores) {
  const auto before = std::signal(SIGPIPE, SIG_IGN); // as the program's start leaves it
  // What a shell ignores passes to the programs it runs: bit 13 of sed's
  // SigIgn is SIGPIPE.
  const ProgramOutcome outcome =
      RunProgram("/bin/sh",
                 {"sh", "-c", "m=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status); [ $((0x$m & 0x1000)) -eq 0 ]"},
                 std::chrono::seconds(60));
  std::signal(SIGPIPE, before);
  EXPECT_TRUE(outcome.Succeeded()) << outcome.spawnError << " " << outcome.exitCode;
}

} // namespace
