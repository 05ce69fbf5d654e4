#include "SessionTestSupport.h"

#include "middleware/session/SessionCreation.h"
#include "middleware/templates/SuchvorlageKinds.h"

#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace {

using namespace sessiontest;
using zav::com::ComEntry;
using zav::com::ComMap;

struct Notice {
  ULONG first, last;
  LONG kind;
};

class CSession : public CComObjectRootEx<CComMultiThreadModel>, public IZavSessionNode, public ISucheNotices {
 public:
  using ComInterfaces = ComMap<ComEntry<IZavSessionNode>>;
  CSession(LONG id, CString name, bool withSuche) : m_id(id), m_name(name), m_withSuche(withSuche) {}
  bool HoldIfAlive() override { return InternalAddRefIfAlive(); }
  void FinalRelease() {
    if (onFinalRelease) onFinalRelease();
  }
  LONG SessionRechercheId() override { return m_id; }
  CString SessionName() override { return m_name; }
  ISucheNotices* SessionSuche() override { return m_withSuche ? this : nullptr; }
  void NotifyNewTreffer(ULONG first, ULONG last, const CString&, NewTrefferTyp kind) override {
    notices.push_back({first, last, kind});
  }
  void NotifyClusteringAvailable() override { ++clusterings; }
  ULONG TrefferCount() override { return count; }
  bool RepairSession() override {
    if (repairs) repairs->push_back(m_name);
    return repairable;
  }

  std::vector<Notice> notices;
  std::vector<CString>* repairs = nullptr;
  std::function<void()> onFinalRelease;
  bool repairable = true;
  int clusterings = 0;
  ULONG count = 0;

 private:
  LONG m_id;
  CString m_name;
  bool m_withSuche;
};

template <class T, class... Args>
CComPtr<CComObject<T>> Make(Args&&... args) {
  CComPtr<CComObject<T>> object;
  EXPECT_EQ(zav::com::MakeObject<T>(object, std::forward<Args>(args)...), S_OK);
  return object;
}

class SessionObjectsTest : public SessionTest {};

// A stored template of a product as the server's list names it.
template <class Kind>
CComPtr<CComObject<Kind>> Template(const char16_t* name, const char16_t* owner) {
  auto made = MakeSuchvorlage<Kind>(nullptr);
  made->GetInfo()->m_Name = name;
  made->GetInfo()->m_User = owner;
  return made;
}

TEST_F(SessionObjectsTest, TemplatesAreKeptInNameOrderAndReplacedByNameAndOwner) {
  auto names = [](const CSuchvorlagenListe& list) {
    std::vector<CString> out;
    for (const auto& entry : list.Entries())
      out.push_back(CoreOf(entry)->GetInfo()->m_Name + u":" + CoreOf(entry)->GetInfo()->m_User);
    return out;
  };
  auto ausland = Template<CSuchvorlageAgentur>(u"Ausland", u"4");
  connection->AddSuchvorlage(*Template<CSuchvorlageAgentur>(u"Politik", u"1"), false, u'A');
  connection->AddSuchvorlage(*Template<CSuchvorlageAgentur>(u"ausland", u"2"), false, u'L');
  connection->AddSuchvorlage(*Template<CSuchvorlageAgentur>(u"Wirtschaft", u"3"), false, u'A');
  connection->AddSuchvorlage(*ausland, true, u'A');
  auto politik = Template<CSuchvorlageAgentur>(u"Politik", u"1");
  connection->AddSuchvorlage(*politik, false, u'A'); // replaces the first
  EXPECT_EQ(names(connection->m_AgenturSuchvorlagen),
            (std::vector<CString>{u"Ausland:4", u"ausland:2", u"Politik:1", u"Wirtschaft:3"}));
  EXPECT_EQ(connection->m_AgenturSuchvorlagen.At(2).get(), politik->Self());
  EXPECT_EQ(connection->m_AgenturSuchvorlagen.Current().get(), ausland->Self());
  connection->AddSuchvorlage(*Template<CSuchvorlageCross>(u"Alle", u"5"), true, u'C');
  connection->AddSuchvorlage(*Template<CSuchvorlageTermin>(u"Termine", u"6"), false, u'T');
  EXPECT_EQ(connection->m_CrossSuchvorlagen.Size(), 1u);
  EXPECT_EQ(connection->m_TerminSuchvorlagen.Size(), 1u);
  EXPECT_FALSE(connection->m_TerminSuchvorlagen.Current());
  connection->ResetSession();
  EXPECT_EQ(connection->m_AgenturSuchvorlagen.Size(), 0u);
  EXPECT_FALSE(connection->m_AgenturSuchvorlagen.Current());
  EXPECT_EQ(connection->m_CrossSuchvorlagen.Size(), 0u);
}

TEST_F(SessionObjectsTest, NewHitsReachTheSessionsOfTheirSearch) {
  auto agentur = Make<CSession>(5, u"a", true);
  auto other = Make<CSession>(6, u"b", true);
  auto cross = Make<CSession>(5, u"c", true);
  auto withoutSuche = Make<CSession>(5, u"d", false);
  auto termin = Make<CSession>(5, u"e", true);
  connection->m_AgenturRecherchen = {agentur.get(), other.get(), withoutSuche.get()};
  connection->m_CrossRecherchen = {cross.get()};
  connection->m_TerminRecherchen = {termin.get()};
  connection->OnNewTreffer(5, 10, 12);
  ASSERT_EQ(agentur->notices.size(), 1u);
  EXPECT_EQ(agentur->notices[0].first, 10u);
  EXPECT_EQ(agentur->notices[0].kind, NTTNachlader);
  EXPECT_EQ(cross->notices.size(), 1u);
  EXPECT_TRUE(other->notices.empty());
  EXPECT_TRUE(termin->notices.empty()); // event-calendar sessions get no new hits

  connection->OnClusteringAvailable(5);
  connection->OnClusteringAvailable(99); // nobody: both locks are still free afterwards
  EXPECT_EQ(agentur->clusterings, 1);
  EXPECT_EQ(termin->clusterings, 0);
  EXPECT_TRUE(connection->m_SemClusterSync.Lock(0));
  connection->m_SemClusterSync.Unlock();
  EXPECT_TRUE(connection->m_PollEventList.LockMessages(nullptr));
  connection->m_PollEventList.UnlockMessages(nullptr);
}

TEST_F(SessionObjectsTest, AListedSessionIsTakenAgainOnlyWhileSomebodyHoldsIt) {
  auto session = Make<CSession>(1, u"a", false);
  const RechercheList list{session.get(), nullptr};
  {
    CComPtr<IZavSessionNode> held = HoldListed(list[0]);
    EXPECT_EQ(held.get(), static_cast<IZavSessionNode*>(session.get()));
  }
  EXPECT_FALSE(HoldListed(list[1]));
  // Once its last reference went, a session still listed (it has not left
  // its list yet) is not brought back to life.
  int takenOnTheWayOut = -1;
  session->onFinalRelease = [&] { takenOnTheWayOut = HoldListed(list[0]) ? 1 : 0; };
  session.Release();
  EXPECT_EQ(takenOnTheWayOut, 0);
}

TEST_F(SessionObjectsTest, SessionsJoinAndLeaveTheirListsWhileASignOutEmptiesThem) {
  // Creations and last releases on the program's threads while another one
  // signs out: each list is changed whole, and a session that leaves a list
  // the sign-out emptied finds itself in it no more.
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  std::latch start(kThreads + 1);
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      RechercheList& list = t % 2 ? connection->m_AgenturRecherchen : connection->m_CrossRecherchen;
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        auto session = Make<CSession>(t, u"s", false);
        IZavSessionNode* self = session.get();
        // As a session leaves its list at its last release.
        session->onFinalRelease = [&list, self, this] {
          const bool locked = connection->m_PollEventList.LockMessages(nullptr);
          std::erase_if(list, [&](const SessionEntry& entry) { return entry.get() == self; });
          if (locked) connection->m_PollEventList.UnlockMessages(nullptr);
        };
        connection->AppendSession(list, session.get());
        session.Release();
      }
      --running;
    });
  start.arrive_and_wait();
  while (running > 0) connection->ResetSession();
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(connection->m_AgenturRecherchen.empty());
  EXPECT_TRUE(connection->m_CrossRecherchen.empty());
}

TEST_F(SessionObjectsTest, RepairWalksTheListsInTheirOrderAndStopsAtTheFirstFailure) {
  std::vector<CString> repaired;
  auto session = [&](const char16_t* name) {
    auto made = Make<CSession>(1, name, false);
    made->repairs = &repaired;
    return made;
  };
  auto agentur = session(u"agentur"), clone = session(u"clone"), cross = session(u"cross"),
       fields = session(u"fields"), termin = session(u"termin"), ablage = session(u"ablage");
  connection->m_AblageRecherchen = {ablage.get()};
  connection->m_TerminRecherchen = {termin.get()};
  connection->m_FieldGroupsRecherchen = {fields.get()};
  connection->m_CrossRecherchen = {cross.get()};
  connection->m_AgenturRecherchen = {agentur.get(), clone.get()};
  EXPECT_NO_THROW(connection->RepairSessions());
  EXPECT_EQ(repaired, (std::vector<CString>{u"agentur", u"clone", u"cross", u"fields", u"termin", u"ablage"}));

  repaired.clear();
  fields->repairable = false;
  EXPECT_THROW(connection->RepairSessions(), rpc_exception);
  EXPECT_EQ(repaired, (std::vector<CString>{u"agentur", u"clone", u"cross", u"fields"}));
  connection->ResetSession();
}

TEST_F(SessionObjectsTest, StorageFolderHitsAreAnnouncedAfterTheCurrentCount) {
  auto ablage = Make<CSession>(1, u"Ordner", true);
  auto fremd = Make<CSession>(2, u"Anderer", true);
  ablage->count = 7;
  connection->m_AblageRecherchen = {ablage.get(), fremd.get()};
  connection->NotifyAblageTreffer(u"Ordner", 3);
  connection->NotifyAblageTreffer(u"Ordner", 0);
  ASSERT_EQ(ablage->notices.size(), 2u);
  EXPECT_EQ(ablage->notices[0].first, 7u);
  EXPECT_EQ(ablage->notices[0].last, 9u);
  EXPECT_EQ(ablage->notices[1].last, 7u);
  EXPECT_TRUE(fremd->notices.empty());
}

} // namespace
