// What the sessions of a login share beside the template lists, used by
// threads at once as the program's workers and its sign-out use it: the
// favourites node (made by the first session, loaded, read, let go at the
// sign-out) and the watch items (loaded, read, emptied after a change). Each
// load lands whole or not at all, and what a reader holds stays whole.
#include "middleware/search/WatchThis.h"
#include "middleware/sources/ThemaSlot.h"

#include "middleware/common/TextCollation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 400;
constexpr int kItems = 4;

// Two threads each of loading, reading and signing out. The readers read
// kRounds times and on until each has met a loaded list once; the others go
// on until the readers are done. read answers whether it met a loaded list.
template <class Load, class Read, class SignOut>
void RunTogether(const Load& load, const Read& read, const SignOut& signOut) {
  constexpr int kEach = 2;
  std::latch start(3 * kEach);
  std::atomic<int> reading{kEach};
  std::vector<std::thread> threads;
  for (int t = 0; t < kEach; ++t) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      bool met = false;
      for (int round = 0; round < kRounds || !met; ++round) met = read() || met;
      --reading;
    });
    threads.emplace_back([&] {
      start.arrive_and_wait();
      while (reading > 0) load();
    });
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int round = 0; reading > 0; ++round)
        if (round % 10 == 0) signOut();
    });
  }
  for (std::thread& thread : threads) thread.join();
}

std::vector<ThemaRef> Favourites() {
  std::vector<ThemaRef> topics;
  for (const char16_t* name : {u"Wirtschaft", u"Ausland", u"Sport", u"Politik"}) topics.push_back(CThema::Make(name, true));
  return topics;
}

TEST(SharedListsThreadsTest, FavouritesNodeIsMadeOnceLoadedWholeAndOutlivesItsSignOutForItsReaders) {
  CThemaSlot slot;
  std::atomic<int> broken{0};
  RunTogether(
      [&] { // a session's creation and its favourites' load
        const ThemaRef node = slot.Favoriten(Agenturen, nullptr);
        if (node && !node->HasThemen()) node->TakeThemenIfNone(Favourites());
      },
      [&] { // the program reads the node the session hands out
        const ThemaRef node = slot.Get();
        if (!node) return false;
        LONG count = 0;
        node->get_m_NrOfThemen(&count);
        if (count != 0 && count != kItems) ++broken; // a load lands whole
        std::vector<std::u16string> names;
        for (LONG i = 0; i < count; ++i)
          if (const ThemaRef topic = node->SubThemaAt(i)) names.push_back(topic->m_Name.str());
        if (!std::ranges::is_sorted(names)) ++broken;
        return count == kItems;
      },
      [&] { slot.Release(); });
  EXPECT_EQ(broken, 0);
}

TEST(SharedListsThreadsTest, WatchItemsLoadWholeAndStayWholeForTheirReaders) {
  CWatchThisListe list;
  std::atomic<int> broken{0};
  RunTogether(
      [&] { // a session's load
        if (!list.WantsLoad()) return;
        std::vector<CComPtr<CComObject<CWatchThis>>> items;
        for (int k = kItems; k > 0; --k) {
          CComPtr<CComObject<CWatchThis>> item;
          if (FAILED(zav::com::MakeObject(item))) return;
          item->m_MeldungsKey = CString::Formatted(u"key-%d", k);
          items.push_back(item);
        }
        list.Fill(std::move(items), true);
      },
      [&] { // the program reads them
        const std::size_t size = list.Size();
        if (size != 0 && size != kItems) ++broken;
        std::vector<std::u16string> keys;
        for (std::size_t i = 0; i < size; ++i)
          if (const auto item = list.At(i)) {
            CComBSTR key;
            item->get_m_MeldungsKey(&key);
            keys.emplace_back(zav::com::BstrView(key));
          }
        if (!std::ranges::is_sorted(keys, [](const auto& a, const auto& b) { return zavnet::Collate(a, b) < 0; }))
          ++broken;
        return keys.size() == kItems;
      },
      [&] { list.Clear(); }); // a change, or the sign-out
  EXPECT_EQ(broken, 0);
}

} // namespace
