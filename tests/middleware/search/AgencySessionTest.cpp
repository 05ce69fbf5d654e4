// The agency search session of a signed-in connection against zavserver over
// loopback: created by the connection, a search with its hit count and hits,
// the second search on a clone whose results collect in the first session,
// the end on the server and the release out of the connection's list.
#include "SearchSessionFixture.h"

namespace {

using namespace searchtest;

class AgencySessionTest : public CSearchSessionTest {
 protected:
  static LONG Count(IZavRecherche* session) { return Results(session); }
};

TEST_F(AgencySessionTest, SearchGivesHitsAndSecondSearchRunsOnAClone) {
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  USHORT id = 0;
  EXPECT_EQ(session->get_m_RechercheId(&id), S_OK);
  EXPECT_NE(id, 0);
  EXPECT_EQ(Count(session), 0);
  LONG anzahl = 5;
  CComPtr<IZavSuchvorlage> none;
  EXPECT_EQ(session->get_m_Suchergebnis(0, &anzahl, &none), S_OK);
  EXPECT_EQ(anzahl, 0);
  EXPECT_FALSE(none);
  ASSERT_EQ(connection().m_AgenturRecherchen.size(), 1u);

  auto t = Template(session, u"Bahn");
  CComPtr<IZavSuche> first = Search(session, t);
  ASSERT_TRUE(first);
  LONG hits = 0;
  EXPECT_EQ(first->get_m_NrOfTreffer(&hits), S_OK);
  EXPECT_GT(hits, 0);
  auto* result = SucheOf(first.get());
  ASSERT_NE(result, nullptr);
  const std::vector<CString> hit = HitFields(result, 0);
  ASSERT_FALSE(hit.empty());
  EXPECT_EQ(hit[0].Left(6), u"TITEL=");
  EXPECT_TRUE(HasPeriod(result));

  // The server session is spent: the next run goes on a clone with a new id.
  CComPtr<IZavSuche> second = Search(session, t);
  ASSERT_TRUE(second);
  EXPECT_EQ(Count(session), 2);
  EXPECT_EQ(connection().m_AgenturRecherchen.size(), 2u);
  auto* clone = dynamic_cast<CRechercheAgentur*>(connection().m_AgenturRecherchen[1].get());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->RechercheId(), id);
  EXPECT_EQ(Count(clone), 2);
  CComPtr<IZavSuchvorlage> copy;
  EXPECT_EQ(session->get_m_Suchergebnis(1, &anzahl, &copy), S_OK);
  EXPECT_EQ(anzahl, hits);
  EXPECT_TRUE(copy);

  // The connection finds both again by index until the session ends.
  CComPtr<IZavRechercheAgentur> found;
  EXPECT_EQ(connection().GetRechercheAgentur(1, &found), S_OK);
  EXPECT_EQ(found.get(), static_cast<IZavRechercheAgentur*>(clone));
  second.Release();
  for (LONG outside : {-1, 2}) {
    found.Release();
    EXPECT_EQ(connection().GetRechercheAgentur(outside, &found), S_OK);
    EXPECT_FALSE(found);
  }
}

TEST_F(AgencySessionTest, DestroyEndsTheServerSessionOnceAndReleaseLeavesTheList) {
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  ErrorLevel level = Abort;
  EXPECT_EQ(session->Destroy(&level), S_OK);
  EXPECT_EQ(level, None);
  USHORT id = 1;
  session->get_m_RechercheId(&id);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(session->Destroy(&level), E_POINTER);
  // A search on the destroyed id is refused by the server and gives no result.
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Bahn"));
  EXPECT_FALSE(suche);
  // A released session leaves the connection's list (and, destroyed already, sends nothing more).
  const auto destroyed = Calls("r_DestroyRecherche");
  session.Release();
  EXPECT_TRUE(connection().m_AgenturRecherchen.empty());
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed);
}

TEST_F(AgencySessionTest, SearchByAStoredTemplateRunsOnTheSessionItself) {
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  auto stored = Template(session, u"Bahn");
  dynamic_cast<CSuchvorlageAgentur*>(stored.get())->SetInfo(u"Meine Bahn", u"demo", 0);
  ErrorLevel level = Abort;
  ASSERT_EQ(stored->Save(0, &level), S_OK);
  ASSERT_EQ(level, None);
  ASSERT_TRUE(Search(session, Template(session, u"Wetter")));

  // Also with a result already: no clone, the session's result replaced, no result template.
  CComPtr<IZavSuche> byName;
  USHORT errorPos = 77;
  const auto created = Calls("r_CreateRechercheAgentur");
  ASSERT_EQ(session->DoSucheExtSV(CComBSTR(u"Meine Bahn"), TitleOnly, Time, RTNormal, 0, &errorPos, &byName), S_OK);
  ASSERT_TRUE(byName);
  EXPECT_EQ(errorPos, 77);
  EXPECT_EQ(Calls("r_CreateRechercheAgentur"), created);
  EXPECT_EQ(dynamic_cast<CRechercheCore*>(session.get())->Suche(), dynamic_cast<ISessionSuche*>(byName.get()));
  EXPECT_EQ(Results(session), 1);
  auto* loaded = dynamic_cast<CSuchvorlageAgentur*>(SucheOf(byName.get())->Suchvorlage().get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_Suchbegriff, u"Bahn");
  EXPECT_EQ(session->DoSucheExtSV(CComBSTR(u"Meine Bahn"), TitleOnly, Time, RTNormal, 0, &errorPos, nullptr),
            E_POINTER);
}

TEST_F(AgencySessionTest, CostCentreChangeMakesTheFirstRunAClone) {
  CComPtr<IZavRechercheAgentur> session = Create();
  auto* core = dynamic_cast<CRechercheAgentur*>(session.get());
  session->put_m_Kostenstelle(CComBSTR(u"4711"));
  EXPECT_FALSE(core->m_KostenstelleChanged);
  session->put_m_Kostenstelle(CComBSTR(u"4712"));
  EXPECT_TRUE(core->m_KostenstelleChanged);
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Bahn"));
  ASSERT_TRUE(suche);
  EXPECT_EQ(core->Suche(), nullptr); // the run went on the clone
  EXPECT_EQ(Count(session), 1);
  BSTR phrase = nullptr;
  EXPECT_EQ(session->get_m_SuchbegriffPhrase(0, &phrase), E_HANDLE);
  CComPtr<IZavQuelle> quelle;
  LONG n = 0;
  session->get_m_NrOfQuellen(&n);
  EXPECT_EQ(session->get_m_Quelle(n, &quelle), E_FAIL);
  EXPECT_EQ(session->get_m_Quelle(-1, &quelle), E_FAIL);
}

TEST_F(AgencySessionTest, CreationAnnouncesItsStepsAndEndsEveryWayOut) {
  auto informations = [&] { return InformationLines(signIn); };
  signIn.sink->dual.clear();
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  // The creation's own notices around those of the value-list loads.
  const auto lines = informations();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], u"Information 10 Erzeuge Rechercheobjekt");
  EXPECT_EQ(lines[1], u"Information 15 Prüfe Agenturen");
  EXPECT_EQ(lines[lines.size() - 2], u"Information 80 Hole Suchvorlagen und Favoriten");
  EXPECT_EQ(lines.back(), u"Information 0 ");
  LONG n = 0;
  EXPECT_EQ(session->get_m_NrOfQuellen(&n), S_OK);
  EXPECT_GT(n, 0); // the agency value lists came with the creation

  // Without the agency right: no session, nothing reported but the end notice.
  connection().m_Permission[kAgenturen] = 0;
  signIn.sink->dual.clear();
  CComPtr<IZavRechercheAgentur> refused;
  EXPECT_EQ(connection().CreateRechercheAgentur(CComBSTR(u""), &refused), S_OK);
  EXPECT_FALSE(refused);
  EXPECT_EQ(informations(), (std::vector<std::u16string>{u"Information 0 "}));
  EXPECT_EQ(connection().CreateRechercheAgentur(CComBSTR(u""), nullptr), E_POINTER);
  EXPECT_EQ(connection().m_AgenturRecherchen.size(), 1u);
  ConnectionState state = Working;
  EXPECT_EQ(connection().get_m_State(&state), S_OK);
  EXPECT_EQ(state, Connected); // every way out ended its operation
}

} // namespace
