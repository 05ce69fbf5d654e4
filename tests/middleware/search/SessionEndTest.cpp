// Server sessions that the client opened and let go again: a clone whose
// search gave no result and a creation that failed after its server session
// end it on the server, counted there; a monitoring clone that shares its
// storage's id leaves it alone. And the cross session of other kinds'
// follow-up searches.
#include "SearchSessionFixture.h"

#include "middleware/search/RechercheFieldGroups.h"
#include "middleware/search/RechercheNevo.h"
#include "middleware/search/RechercheTermin.h"

#include <functional>
#include <mutex>

namespace {

using namespace searchtest;

class SessionEndTest : public CSearchSessionTest {
 protected:
  // The research sessions the server keeps open for the demo user.
  std::size_t ServerSearches() {
    const auto session = core().Sessions().FindByUser("demo", core().Now());
    if (!session) return 0;
    std::lock_guard lock(session->mutex);
    return session->searches.size();
  }
  void Fail(const char* procedure, std::uint16_t level) {
    core().Faults().Set({zav::server::FaultKind::Status, procedure, level, "Fehler"});
  }
};

TEST_F(SessionEndTest, ACloneWhoseSearchGaveNoResultEndsItsServerSession) {
  struct Kind {
    const char* name;
    const char* search;
    // Its released result gives the search back and makes the clone a new one.
    bool givesBack;
    // Creates a session, runs a first search in it (kept in *first) and
    // returns the run of a further search, with its result.
    std::function<std::function<CComPtr<IZavSuche>()>(CComPtr<IZavSuche>* first)> start;
  };
  const Kind kinds[] = {
      {"agency", "r_DoRechercheAgentur", true,
       [this](CComPtr<IZavSuche>* first) -> std::function<CComPtr<IZavSuche>()> {
         CComPtr<IZavRechercheAgentur> session = Create();
         CComPtr<IZavSuchvorlageAgentur> t = Template(session, u"Bahn");
         *first = Search(session, t);
         EXPECT_TRUE(*first);
         return [session, t] { return Search(session, t); };
       }},
      {"event date", "r_DoRechercheTermin", false,
       [this](CComPtr<IZavSuche>* first) -> std::function<CComPtr<IZavSuche>()> {
         CComPtr<IZavRechercheTermin> session;
         EXPECT_EQ(connection().CreateRechercheTermin(CComBSTR(u"4711"), &session), S_OK);
         auto t = TemplateOf<CSuchvorlageTermin, IZavRechercheTermin, IZavSuchvorlageTermin>(session, u"Konzert");
         *first = SearchWith(session.get(), t.get());
         EXPECT_TRUE(*first);
         return [session, t] { return SearchWith(session.get(), t.get()); };
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    CComPtr<IZavSuche> first;
    auto again = kind.start(std::addressof(first));
    const std::size_t open = ServerSearches();
    const auto destroyed = Calls("r_DestroyRecherche");
    Fail(kind.search, 1);
    EXPECT_FALSE(again());
    core().Faults().Clear();
    EXPECT_EQ(ServerSearches(), open) << "the clone's server session was ended";
    EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed + 1);
    CComPtr<IZavSuche> second = again();
    EXPECT_TRUE(second) << "the session searches on";
    EXPECT_EQ(ServerSearches(), open + 1) << "a clone with a result keeps its server session";
    // Whatever the user lets go is freed: the released result takes its
    // clone with it, and the clone's server session ends.
    second.Release();
    EXPECT_EQ(ServerSearches(), open) << "the released result's clone ended its server session";
    // An agency or cross result gave its search back and made the clone a
    // new one, which the clone ended as it went.
    EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed + (kind.givesBack ? 3 : 2));
    // The first result and the session itself go the same way.
    again = nullptr;
    first.Release();
    EXPECT_EQ(ServerSearches(), open - 1);
  }
  EXPECT_TRUE(connection().m_AgenturRecherchen.empty());
  EXPECT_TRUE(connection().m_TerminRecherchen.empty());
}

TEST_F(SessionEndTest, ACreationFailingAfterItsServerSessionEndsIt) {
  using Creator = std::function<HRESULT(CZavConnection&, IZavRecherche**)>;
  const std::pair<const char*, Creator> creators[] = {
      {"cross",
       [](CZavConnection& c, IZavRecherche** out) {
         return c.CreateRechercheCross(CComBSTR(u"4711"), reinterpret_cast<IZavRechercheCross**>(out));
       }},
      {"field groups",
       [](CZavConnection& c, IZavRecherche** out) {
         return c.CreateRechercheFieldGroups(CComBSTR(u"4711"), reinterpret_cast<IZavRechercheFieldGroups**>(out));
       }},
      {"event date",
       [](CZavConnection& c, IZavRecherche** out) {
         return c.CreateRechercheTermin(CComBSTR(u"4711"), reinterpret_cast<IZavRechercheTermin**>(out));
       }},
  };
  for (const auto& [name, create] : creators) {
    SCOPED_TRACE(name);
    const std::size_t open = ServerSearches();
    // The value lists come after the server session: a stopping failure there ends the creation.
    Fail("r_GetRelZeit", 3);
    IZavRecherche* made = reinterpret_cast<IZavRecherche*>(1);
    EXPECT_EQ(create(connection(), &made), S_OK);
    core().Faults().Clear();
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(ServerSearches(), open);
  }
  EXPECT_EQ(Calls("r_DestroyRecherche"), 3);
  EXPECT_TRUE(connection().m_CrossRecherchen.empty());
  EXPECT_TRUE(connection().m_FieldGroupsRecherchen.empty());
  EXPECT_TRUE(connection().m_TerminRecherchen.empty());
}

TEST_F(SessionEndTest, AMonitoringCloneWithoutResultLeavesItsStoragesServerSession) {
  connection().m_Permission[kReceiveNevoAblagen] = 1;
  CComPtr<IZavRechercheNevo> inbox;
  ASSERT_EQ(connection().get_m_RechercheNevo(0, &inbox), S_OK);
  ASSERT_TRUE(inbox);
  const std::size_t open = ServerSearches();
  USHORT errorPos = 0;
  Fail("r_DoRechercheNevo", 1);
  CComPtr<IZavSuche> none;
  EXPECT_EQ(inbox->DoSucheNevo(CComBSTR(u"Bahn"), 0, 0, Time, RTNormal, 0, 0, 1, &errorPos, &none), S_OK);
  EXPECT_FALSE(none);
  core().Faults().Clear();
  EXPECT_EQ(Calls("r_DestroyRecherche"), 0);
  EXPECT_EQ(ServerSearches(), open);
  // From another thread, on the client for calls from other threads.
  ASSERT_TRUE(connection().m_ClientOpen[CConnection::kRS3Open]);
  CComPtr<IZavSuche> found;
  EXPECT_EQ(inbox->DoSucheNevo(CComBSTR(u"Bahn"), 0, 0, Time, RTNormal, 0, 0, 0, &errorPos, &found), S_OK);
  EXPECT_TRUE(found) << "the storage's server session lives on";
}

TEST_F(SessionEndTest, FollowUpCrossSessionsShareTheirOriginsListsAndNameTheCrossList) {
  CComPtr<IZavRechercheFieldGroups> groups;
  ASSERT_EQ(connection().CreateRechercheFieldGroups(CComBSTR(u"4711"), &groups), S_OK);
  ASSERT_TRUE(groups);
  auto* origin = dynamic_cast<CRechercheFieldGroups*>(groups.get());
  EXPECT_EQ(origin->MakeCrossRecherche(5, nullptr), E_POINTER);
  CComPtr<IZavRecherche> cross;
  ASSERT_EQ(origin->MakeCrossRecherche(origin->CreateServerRecherche(0), &cross), S_OK);
  CComPtr<IZavRechercheCross> asCross;
  ASSERT_EQ(cross->QueryInterface(iid_of<IZavRechercheCross>(), reinterpret_cast<void**>(&asCross)), S_OK);
  auto* core = dynamic_cast<CRechercheCross*>(asCross.get());
  EXPECT_EQ(core->m_pQuellen, origin->m_pQuellen);
  EXPECT_EQ(core->m_pRechercheList, &connection().m_CrossRecherchen);
  EXPECT_EQ(core->m_Kostenstelle, u"4711");
  EXPECT_TRUE(connection().m_CrossRecherchen.empty()) << "it joins no list";
  // It searches over its server session.
  auto t = TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(asCross.get(), u"Bahn");
  EXPECT_TRUE(SearchWith(asCross.get(), t.get()));

  connection().m_Permission[kReceiveNevoAblagen] = 1;
  CComPtr<IZavRechercheNevo> inbox;
  ASSERT_EQ(connection().get_m_RechercheNevo(0, &inbox), S_OK);
  auto* storage = dynamic_cast<CRechercheNevo*>(inbox.get());
  CComPtr<IZavRecherche> fromStorage;
  EXPECT_EQ(storage->MakeCrossRecherche(9, nullptr), E_POINTER);
  ASSERT_EQ(storage->MakeCrossRecherche(9, &fromStorage), S_OK);
  auto* storageCross = dynamic_cast<CRechercheCross*>(fromStorage.get());
  ASSERT_NE(storageCross, nullptr);
  EXPECT_EQ(storageCross->RechercheId(), 9);
  EXPECT_EQ(storageCross->m_pRechercheList, &connection().m_CrossRecherchen);
  storageCross->m_OnServer = false; // 9 names no server session of this user
}

} // namespace
