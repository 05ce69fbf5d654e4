// The program may hold a search session and its result past the sign-out
// that released their connection (a posted result still on its way to a
// window, a hit list still shown): letting them go afterwards, and calling
// them meanwhile, must touch nothing of the freed connection.
#include "SearchSessionFixture.h"

#include "middleware/interfaces/IZavDefinitionAlarm.h"
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "middleware/results/Suche.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace searchtest;

class SessionOutlivesConnectionTest : public CSearchSessionTest {
 protected:
  void ReleaseConnection() {
    ErrorLevel level = None;
    connection().DisConnect(&level);
    signIn.connection.Release();
  }
};

TEST_F(SessionOutlivesConnectionTest, AStorageFolderAndItsListGoAfterTheirConnection) {
  CComPtr<IZavRechercheAblage> folder;
  LONG hidden = 0;
  CComBSTR note;
  ASSERT_EQ(connection().CreateRechercheAblage(CComBSTR(u"Ordner"), CComBSTR(u"4711"), &hidden, &note, &folder), S_OK);
  ASSERT_TRUE(folder);
  CComPtr<IZavSuche> list;
  ASSERT_EQ(folder->DoSuche(1, &list), S_OK);
  ASSERT_TRUE(list);
  ReleaseConnection();
  LONG count = -1;
  list->get_m_NrOfTreffer(&count);
  folder.Release();
  list.Release();
}

TEST_F(SessionOutlivesConnectionTest, AnAgencySessionAndItsResultGoAfterTheirConnection) {
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  CComPtr<IZavSuchvorlageAgentur> t = Template(session, u"Bahn");
  ASSERT_TRUE(t);
  CComPtr<IZavSuche> suche = Search(session, t);
  ASSERT_TRUE(suche);
  ReleaseConnection();
  // The session left alone goes first, then the result that held it.
  session.Release();
  t.Release();
  suche.Release();
}

// What the program may still call on a session it holds after the sign-out:
// every call that reads the connection's lists the session borrowed answers
// E_FAIL, as a call needing the sign-in does, and touches nothing freed.
struct SessionKind {
  const char* name;
  std::function<CComPtr<IZavRecherche>(CZavConnection&)> open;
  bool searchesStoredTemplates = true;
};
void PrintTo(const SessionKind& kind, std::ostream* out) { *out << kind.name; }

struct LateCall {
  const char* name;
  std::function<HRESULT(IZavRecherche&)> run;
  bool searches = false; // only for kinds that search by a stored template
};

template <class I>
CComPtr<IZavRecherche> Opened(HRESULT hr, const CComPtr<I>& session) {
  EXPECT_EQ(hr, S_OK);
  return CComPtr<IZavRecherche>(session.get());
}

const std::vector<SessionKind>& Kinds() {
  static const std::vector<SessionKind> kinds{
      {"Agentur",
       [](CZavConnection& c) {
         CComPtr<IZavRechercheAgentur> s;
         return Opened(c.CreateRechercheAgentur(CComBSTR(u"4711"), &s), s);
       }},
      {"Cross",
       [](CZavConnection& c) {
         CComPtr<IZavRechercheCross> s;
         return Opened(c.CreateRechercheCross(CComBSTR(u"4711"), &s), s);
       }},
      {"Termin",
       [](CZavConnection& c) {
         CComPtr<IZavRechercheTermin> s;
         return Opened(c.CreateRechercheTermin(CComBSTR(u"4711"), &s), s);
       }},
      {"Ablage",
       [](CZavConnection& c) {
         CComPtr<IZavRechercheAblage> s;
         LONG hidden = 0;
         CComBSTR note;
         return Opened(c.CreateRechercheAblage(CComBSTR(u"Ordner"), CComBSTR(u"4711"), &hidden, &note, &s), s);
       },
       false},
      {"DefinitionAlarm",
       [](CZavConnection& c) {
         CComPtr<IZavDefinitionAlarm> s;
         return Opened(c.CreateDefinitionAlarm(&s), s);
       },
       false},
  };
  return kinds;
}

const std::vector<LateCall>& LateCalls() {
  static const std::vector<LateCall> calls{
      {"m_NrOfSuchvorlagen", [](IZavRecherche& s) { LONG n = 0; return s.get_m_NrOfSuchvorlagen(&n); }},
      {"m_Suchvorlage(0)", [](IZavRecherche& s) { CComPtr<IZavSuchvorlage> t; return s.get_m_Suchvorlage(0, &t); }},
      {"m_Suchvorlage(default)",
       [](IZavRecherche& s) { CComPtr<IZavSuchvorlage> t; return s.get_m_Suchvorlage(-1, &t); }},
      {"DeleteSuchvorlage", [](IZavRecherche& s) { ErrorLevel l = None; return s.DeleteSuchvorlage(0, &l); }},
      {"GetExtSuchvorlage",
       [](IZavRecherche& s) { CComPtr<IZavSuchvorlage> t; return s.GetExtSuchvorlage(CComBSTR(u"Meine"), &t); }},
      {"m_NrOfQuellen", [](IZavRecherche& s) { LONG n = 0; return s.get_m_NrOfQuellen(&n); }},
      {"m_Quelle", [](IZavRecherche& s) { CComPtr<IZavQuelle> q; return s.get_m_Quelle(0, &q); }},
      {"m_NrOfTimesFrom", [](IZavRecherche& s) { LONG n = 0; return s.get_m_NrOfTimesFrom(&n); }},
      {"m_TimeFrom", [](IZavRecherche& s) { CComPtr<IZavSuchzeit> z; return s.get_m_TimeFrom(0, &z); }},
      {"m_NrOfTimesTo", [](IZavRecherche& s) { LONG n = 0; return s.get_m_NrOfTimesTo(&n); }},
      {"m_TimeTo", [](IZavRecherche& s) { CComPtr<IZavSuchzeit> z; return s.get_m_TimeTo(0, &z); }},
      {"m_Thema", [](IZavRecherche& s) { CComPtr<IZavThema> t; return s.get_m_Thema(&t); }},
      {"m_Favorit", [](IZavRecherche& s) { CComPtr<IZavThema> t; return s.get_m_Favorit(&t); }},
      {"AddFavorit",
       [](IZavRecherche& s) {
         CComPtr<IZavThema> topic;
         EXPECT_EQ(s.MakeThema(CComBSTR(u"Neu"), &topic), S_OK);
         ErrorLevel l = None;
         return s.AddFavorit(topic, &l);
       }},
      {"RemoveFavorit", [](IZavRecherche& s) { ErrorLevel l = None; return s.RemoveFavorit(0, &l); }},
      {"m_NrOfWatchThis", [](IZavRecherche& s) { LONG n = 0; return s.get_m_NrOfWatchThis(&n); }},
      {"m_WatchThis", [](IZavRecherche& s) { CComPtr<IZavWatchThis> w; return s.get_m_WatchThis(0, &w); }},
      {"DeleteWatchThis", [](IZavRecherche& s) { return s.DeleteWatchThis(CComBSTR(u"K1")); }},
      {"DoSucheExtSV",
       [](IZavRecherche& s) {
         CComPtr<IZavSuche> suche;
         USHORT position = 0;
         const HRESULT hr = s.DoSucheExtSV(CComBSTR(u"Meine Bahn"), TitleOnly, Time, RTNormal, 0, &position, &suche);
         EXPECT_FALSE(suche);
         return hr;
       },
       true},
  };
  return calls;
}

class LateCallsTest : public SessionOutlivesConnectionTest, public ::testing::WithParamInterface<SessionKind> {};

TEST_P(LateCallsTest, ReadingTheConnectionsListsAfterItWentFailsCleanly) {
  CComPtr<IZavRecherche> session = GetParam().open(connection());
  ASSERT_TRUE(session);
  // The lists are there while signed in: the sources of the product.
  LONG sources = 0;
  ASSERT_EQ(session->get_m_NrOfQuellen(&sources), S_OK);
  EXPECT_GT(sources, 0);
  ReleaseConnection();
  for (const LateCall& call : LateCalls()) {
    if (call.searches && !GetParam().searchesStoredTemplates) continue;
    SCOPED_TRACE(call.name);
    EXPECT_EQ(call.run(*session), E_FAIL);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LateCallsTest, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionOutlivesConnectionTest, AHitListStillShownAfterTheSignOutReadsNothingOfTheConnection) {
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  CComPtr<IZavSuchvorlageAgentur> t = Template(session, u"Bahn");
  CComPtr<IZavSuche> suche = Search(session, t);
  ASSERT_TRUE(suche);
  ASSERT_GT(Hits(suche), 0);
  ReleaseConnection();
  // The list's session, as the hit list reaches it, and the source a hit looks up.
  CComPtr<IZavRecherche> itsSession;
  ASSERT_EQ(suche->get_m_Recherche(&itsSession), S_OK);
  ASSERT_TRUE(itsSession);
  LONG n = 0;
  EXPECT_EQ(itsSession->get_m_NrOfQuellen(&n), E_FAIL);
  EXPECT_EQ(SucheOf(suche)->FindQuelle(u"dpa"), nullptr);
  // A new search (on a clone of the spent session) and the list's own follow-up searches.
  CComPtr<IZavSuche> again, keyword, meta;
  USHORT position = 0;
  EXPECT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &position, &again), E_FAIL);
  EXPECT_EQ(suche->DoSucheStichwort(CComBSTR(u"Bahn"), 0, &keyword), E_FAIL);
  EXPECT_EQ(suche->DoSucheMeta(CComBSTR(u"Bahn"), 0, &meta), E_FAIL);
  EXPECT_FALSE(again || keyword || meta);
}

} // namespace
