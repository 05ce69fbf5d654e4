// Walking a hit list shows message after message in the full-text pane, each
// fetched on one of the application's search threads (its own services, as
// the program has them), against zavserver over loopback. None of those
// threads stays behind: the process's threads and memory mappings stay
// bounded however many messages were shown.
#include "LoopbackHits.h"
#include "Message/DlgText.h"
#include "Message/MessageServices.h"
#include "app/startup/ZavApp.h"
#include "support/TempHome.h"
#include "support/ThreadCount.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MessageWalkThreadsTest, ShowingTwoThousandMessagesLeavesNoThreadBehind) {
  // The application's home and settings first, before any thread runs: the
  // sign-in then names its own settings, which the middleware reads from then on.
  zavtest::TempHome home;
  CZavApp app;
  SetMessageServices(nullptr);
  const std::unique_ptr<CLoopbackHits> hits = CLoopbackHits::Search(u"Bahn");
  const auto& list = hits->Hits();
  ASSERT_GE(list.size(), 2u) << "the demo corpus has stories of the term";
  CDlgText pane;
  pane.resize(700, 400);
  pane.show();
  int step = 0;
  // One step of the arrow keys: the next hit, fetched on a worker, shown.
  auto walk = [&](int steps) {
    for (int i = 0; i < steps; ++i, ++step) {
      const CComPtr<IUnknown>& hit = list[static_cast<std::size_t>(step) % list.size()];
      pane.ShowTrefferFetched([hit] { return HitRef(hit.p); });
      if (!zuitest::pumpUntil([&] { return pane.GetTreffer().get() == hit.p; })) return false;
    }
    return true;
  };
  // The first messages fill the caches the display keeps.
  ASSERT_TRUE(walk(50));
  const std::size_t threads = zavtest::ThreadCount(), mappings = zavtest::MappingCount();
  ASSERT_TRUE(walk(2000)) << "at step " << step;
  // A worker that posted its message may still be on its last steps.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return zavtest::ThreadCount() <= threads; }))
      << zavtest::ThreadCount() << " threads, " << threads << " before";
  EXPECT_TRUE(zuitest::pumpUntil([&] { return app.SearchThreads().GetCount() == 0; }));
  // A thread nobody joined keeps its stack mapped: one mapping or two for each message.
  EXPECT_LT(zavtest::MappingCount(), mappings + 200) << mappings << " before";
}

} // namespace
