// Hits read on several threads while their list fills them, refills them
// and lets them go: every read sees a whole fill or none, and nothing is
// used after its list has gone.
#include "support/TrefferTestOwner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr LONG kHits = 16;

CString Ressort(IZavTreffer* hit) {
  CComBSTR text;
  EXPECT_EQ(hit->get_m_Ressort(&text), S_OK);
  return CString(zav::com::BstrView(text));
}

TEST(TrefferThreadTest, ReadersLoadFillAndOutliveTheirList) {
  const LONG locks = zav::com::Module().GetLockCount();
  {
    CTrefferTestHost host;
    auto list = std::make_unique<CTrefferTestOwner>();
    list->host = &host;
    std::vector<CComPtr<CComObject<CTreffer>>> hits;
    for (LONG i = 0; i < kHits; ++i) {
      hits.push_back(list->MakeTreffer({}, i, {}, u'Z', false));
      list->records[i].fields = {u"RESSORT=R" + CString::Formatted(u"%d", int(i)), u"MELDUNGSKEY=k",
                                 u"SEITE=" + CString::Formatted(u"%d", int(i)), u"DATUM=20240101"};
    }
    std::atomic<bool> go{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
      readers.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        for (int round = 0; round < 3; ++round)
          for (LONG i = 0; i < kHits; ++i) {
            IZavTreffer* hit = hits[static_cast<std::size_t>((i + t) % kHits)];
            const CString ressort = Ressort(hit);
            // Empty only once the list has gone before this hit was loaded.
            if (!ressort.IsEmpty()) {
              EXPECT_EQ(ressort.Left(1), u"R");
            }
            CComBSTR text, titel;
            hit->get_m_Text(&text);
            hit->get_m_Titel(&titel);
            CComPtr<IZavSuchzeit> time;
            hit->get_m_Time(&time);
            LONG read = 0;
            hit->get_m_Gelesen(&read);
          }
      });
    // The list refills a hit now and then, copies one, then goes.
    std::thread owner([&] {
      while (!go.load()) std::this_thread::yield();
      TrefferRecord again;
      again.kind = u'Z';
      again.fields = {u"RESSORT=R-neu", u"SEITE=1", u"DATUM=20240102"};
      hits[0]->Fill(&again, TrefferFillSettings{});
      CComPtr<CComObject<CTreffer>> copy;
      ASSERT_EQ(zav::com::MakeObject(copy), S_OK);
      copy->CopyFrom(*hits[1]);
      hits[2]->SetWantVorschau(static_cast<VorschauType>(0));
      hits[2]->SetWantVorschau(Vorschau);
      list.reset(); // detaches, waiting for the calls in flight
    });
    go = true;
    for (std::thread& reader : readers) reader.join();
    owner.join();
    for (const auto& hit : hits) EXPECT_EQ(hit->EnsureLoaded(true), S_OK) << "a hit without a list loads nothing";
  }
  EXPECT_EQ(zav::com::Module().GetLockCount(), locks);
}

// The list is cut from inside the hit's own call into it (a list that sizes
// itself anew while the hit asks it for a variant): the cut waits for other
// threads' calls, never for the one it runs in.
TEST(TrefferThreadTest, AListCutFromInsideTheHitsOwnCallIntoItDoesNotWaitForThatCall) {
  CTrefferTestHost host;
  CTrefferTestOwner list;
  list.host = &host;
  CComPtr<CComObject<CTreffer>> hit = list.MakeTreffer({}, 0, {}, u'Z', false);
  list.records[0].fields = {u"RESSORT=Politik", u"DATUM=20240101"};
  list.duringLoad = [&](LONG) { list.Detach(); };
  std::promise<CString> read;
  std::future<CString> answer = read.get_future();
  // On a thread of its own, so that the old wait for itself fails the test
  // instead of hanging it; left behind only then.
  std::thread reader([&read, held = CComPtr<IZavTreffer>(hit)] { read.set_value(Ressort(held)); });
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    reader.detach();
    FAIL() << "the cut waited for its own call";
  }
  reader.join();
  EXPECT_EQ(answer.get(), u"Politik");
  EXPECT_EQ(hit->Owner(), nullptr);
}

// The same cut while another thread's call into the hit is in flight and ends
// during the cut: the cut ends with it. Each round lets the other call end
// just after the cut has begun, so that some rounds end it while the cut waits.
TEST(TrefferThreadTest, AListCutFromInsideItsOwnCallEndsOnceAnotherThreadsCallEnds) {
  for (int round = 0; round < 50; ++round) {
    CTrefferTestHost host;
    CTrefferTestOwner list;
    list.host = &host;
    CComPtr<CComObject<CTreffer>> hit = list.MakeTreffer({}, 0, {}, u'Z', false);
    list.records[0].fields = {u"RESSORT=Politik", u"DATUM=20240101"};
    std::atomic<int> inLoad{0};
    std::atomic<std::thread::id> cutter{};
    list.duringLoad = [&](LONG) {
      ++inLoad;
      while (inLoad.load() < 2) std::this_thread::yield();
      if (std::this_thread::get_id() == cutter.load()) {
        list.Detach();
        return;
      }
      // The other call ends once the cut has let go of the list.
      while (hit->Owner() != nullptr) std::this_thread::yield();
      for (int spin = 0; spin < round * 20; ++spin) std::this_thread::yield();
    };
    std::promise<void> cut;
    std::future<void> cutDone = cut.get_future();
    std::thread other([held = CComPtr<IZavTreffer>(hit)] { (void)Ressort(held); });
    std::thread cutting([&cut, &cutter, held = CComPtr<IZavTreffer>(hit)] {
      cutter = std::this_thread::get_id();
      (void)Ressort(held);
      cut.set_value();
    });
    if (cutDone.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      cutting.detach();
      other.detach();
      FAIL() << "the cut slept on after the other call had ended (round " << round << ")";
    }
    cutting.join();
    other.join();
  }
}

} // namespace
