// The cache of the storage folders' names, shared by threads that read it,
// fetch it and drop it at once (a folder made or deleted on one, the names
// read on another, the sign-out).
#include "middleware/session/AblageNamen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

std::vector<CString> Folders(int n) {
  std::vector<CString> names;
  for (int i = 0; i < n; ++i) names.push_back(CString::Formatted(u"Mappe %d", i));
  return names;
}

TEST(AblageNamenTest, OnlyASuccessfulFetchThatNoChangeOvertookIsKept) {
  CAblageNamen cache;
  EXPECT_FALSE(cache.Names());
  const auto before = cache.Generation();
  cache.Drop(); // a folder made while the fetch ran
  EXPECT_EQ(cache.Keep(Folders(2), true, before), Folders(2));
  EXPECT_FALSE(cache.Names()) << "the next read fetches again";

  // A failed fetch (refused, or its connection dropped) is no empty list of
  // folders: it answers none and leaves the names to be fetched, so that the
  // next read asks the server again instead of telling "no folders" until a
  // folder changes.
  EXPECT_FALSE(cache.Keep({}, false, cache.Generation()));
  EXPECT_FALSE(cache.Names()) << "the next read fetches again";
  EXPECT_EQ(cache.Keep(Folders(3), true, cache.Generation()), Folders(3));
  EXPECT_FALSE(cache.Keep({}, false, cache.Generation())) << "a failed fetch answers none";
  EXPECT_EQ(cache.Names(), Folders(3)) << "and leaves names kept by another fetch";
  EXPECT_TRUE(cache.Contains(u"Mappe 2"));
  cache.Drop();
  EXPECT_FALSE(cache.Contains(u"Mappe 2"));
}

TEST(AblageNamenTest, ReadsFetchesAndChangesOnThreadsAtOnce) {
  CAblageNamen cache;
  constexpr int kThreads = 6;
  constexpr int kRounds = 2000;
  std::latch start(kThreads);
  std::atomic<int> broken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        switch (t % 3) {
          case 0: // a fetch
            cache.Keep(Folders(20 + round % 20), true, cache.Generation());
            break;
          case 1: // the program reads the names
            if (const auto names = cache.Names()) {
              for (const CString& name : *names)
                if (name.Left(6) != u"Mappe ") ++broken;
            }
            cache.Contains(u"Mappe 0");
            break;
          default: // a folder made, renamed or deleted, or the sign-out
            cache.Drop();
            break;
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(broken, 0);
}

} // namespace
