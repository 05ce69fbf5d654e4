// A product's template list shared by threads as the program shares it:
// saves, deletes, look-ups by name, reads by index and of the default, the
// default passed on, a load filling the list and a sign-out emptying it, all
// at once. Every change lands whole, and a template handed out stays whole
// while the list changes on (its entry replaced, deleted or cleared away).
#include "TemplateTestSupport.h"

#include "middleware/common/TextCollation.h"
#include "middleware/templates/TemplateLists.h"

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

using namespace templatetest;

constexpr int kNames = 5;

CComPtr<CComObject<CSuchvorlageAgentur>> Named(CTestHost& host, int n) {
  auto made = Make<CSuchvorlageAgentur>(&host);
  made->GetInfo()->m_Name = CString::Formatted(u"Vorlage %d", n % kNames);
  return made;
}

// What a reader finds in a template handed out: its name, read in full.
bool Whole(const CComPtr<IZavSuchvorlage>& entry) {
  const CSuchvorlageCore* core = CoreOf(entry);
  return core && core->GetInfo() && core->GetInfo()->m_Name.Left(8) == u"Vorlage ";
}

TEST(TemplateListsThreadsTest, SavesDeletesLookUpsAndReadsMeetOnOneList) {
  CTestHost host;
  CSuchvorlagenListe& list = host.lists[u'A'];
  constexpr int kRounds = 400;
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::atomic<int> broken{0}, found{0};
  // The look-ups go on while the others change the list and none has met a
  // template yet: how the threads are scheduled must not decide whether a
  // look-up ever finds one.
  std::atomic<int> changing{kThreads - kThreads / 4};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      const bool looksUp = t % 4 == 2;
      for (int round = 0; round < kRounds || (looksUp && found == 0 && changing > 0); ++round) {
        const int n = t * kRounds + round;
        switch (t % 4) {
          case 0: { // a save: replaces the entry of its name, now and then as the default
            auto saved = Named(host, n);
            list.AddSaved(*saved, n % 3 == 0);
            break;
          }
          case 1: { // a deletion by index, the entry held across as the server call would
            const std::size_t size = list.Size();
            const CComPtr<IZavSuchvorlage> entry = list.At(size == 0 ? 0 : static_cast<std::size_t>(n) % size);
            if (entry && !Whole(entry)) ++broken;
            if (entry && CoreOf(entry)) CoreOf(entry)->SetDefault(false);
            if (entry) list.Remove(entry);
            break;
          }
          case 2: { // a look-up by name and the reading of the whole list and its default
            const CString name = CString::Formatted(u"Vorlage %d", n % kNames);
            const auto hit = list.Find([&](const CSuchvorlageCore& listed) { return listed.GetInfo()->m_Name == name; });
            if (hit) ++found;
            if (hit && !Whole(hit)) ++broken;
            for (const auto& entry : list.Entries())
              if (!Whole(entry)) ++broken;
            if (const auto current = list.Current(); current && !Whole(current)) ++broken;
            break;
          }
          default: { // a sign-out and the next login's load
            if (round % 20 == 0) list.Clear();
            if (list.WantsLoad()) {
              std::vector<CSuchvorlagenListe::LoadedName> names;
              for (int k = 0; k < kNames; ++k) names.push_back({CComPtr<IZavSuchvorlage>(Named(host, k)->Self()), k == 1, false});
              list.Fill(std::move(names), true);
            }
            break;
          }
        }
      }
      if (!looksUp) --changing;
    });
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(broken, 0) << "every template handed out was whole";
  EXPECT_GT(found, 0) << "the look-ups met listed templates";
  // The list as the changes left it: in collation order, one entry per name
  // (all have the one owner), its default one of its entries.
  const auto entries = list.Entries();
  std::vector<CString> names;
  for (const auto& entry : entries) names.push_back(CString(CoreOf(entry)->GetInfo()->m_Name).MakeLower());
  EXPECT_TRUE(std::ranges::is_sorted(names, [](const CString& a, const CString& b) {
    return zavnet::Collate(a.str(), b.str()) < 0;
  }));
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end()) << "one entry per name and owner";
  if (const auto current = list.Current()) {
    EXPECT_NE(std::ranges::find(entries, current), entries.end()) << "the default is listed";
  }
}

} // namespace
