// Usage charged to cost centres against zavserver over loopback: each search
// session is made under its cost centre, its searches and the texts fetched
// in it are counted there, and the usage query reads one cost centre, the
// usage without one (with the session's connect time) or all of it.
#include "SearchSessionFixture.h"

#include "middleware/hits/Treffer.h"
#include "middleware/search/RechercheVD.h"
#include "server/store/UsageLog.h"

#include <cstdio>
#include <string>

namespace {

using namespace searchtest;

class UsageCostCentreTest : public CSearchSessionTest {
 protected:
  // One search for "Bahn" in a new session under the cost centre; with `fetch` the first hit's text too.
  void SearchUnder(const char16_t* costCentre, bool fetch) {
    CComPtr<IZavRechercheAgentur> session = Create(costCentre);
    ASSERT_TRUE(session);
    CComPtr<IZavSuche> suche = Search(session, Template(session, u"Bahn"));
    ASSERT_TRUE(suche);
    if (!fetch) return;
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
    ASSERT_TRUE(hit);
    CComBSTR text;
    ASSERT_EQ(hit->get_m_Text(&text), S_OK);
    EXPECT_GT(text.Length(), 0u);
  }

  struct Usage {
    LONG searches = -1, documents = -1;
    CString connect;
  };
  Usage Query(IZavRechercheVDBD* rech, const char16_t* costCentre, LONG all) {
    Usage usage;
    CComPtr<IZavSucheVD> result;
    EXPECT_EQ(rech->DoSuche(CComBSTR(costCentre), all, 1, &result), S_OK);
    if (!result) return usage;
    CComPtr<IZavTrefferVDTag> days;
    CComPtr<IZavTrefferVDDok> documents;
    EXPECT_EQ(result->get_m_SummeTag(&days), S_OK);
    EXPECT_EQ(result->get_m_SummeDok(&documents), S_OK);
    if (!days || !documents) return usage;
    days->get_m_NrOfRecherchen(&usage.searches);
    documents->get_m_Anzahl(&usage.documents);
    CComBSTR connect;
    EXPECT_EQ(days->get_m_ConnectTime(&connect), S_OK);
    usage.connect = CString(std::u16string(zav::com::BstrView(connect)));
    return usage;
  }

  // The usage of the day the clock shows, read by a query object of the connection signed in now.
  CComPtr<IZavRechercheVDBD> TodaysQuery() {
    CComPtr<IZavRechercheVDBD> rech;
    EXPECT_EQ(connection().CreateRechercheVDBD(&rech), S_OK);
    if (!rech) return rech;
    EXPECT_EQ(rech->put_m_User(0, CComBSTR(u"demo")), S_OK);
    const CString today = CString::FromUtf8(zav::server::UtcText(core().Now(), "%Y%m%d"));
    rech->put_m_From(CComBSTR(today.c_str()));
    rech->put_m_Until(CComBSTR(today.c_str()));
    return rech;
  }
};

// "HH:MM:SS" as seconds.
long Seconds(const CString& hms) {
  const std::string text = hms.ToUtf8();
  int h = 0, m = 0, s = 0;
  return std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) == 3 ? h * 3600L + m * 60L + s : -1;
}

CString Hms(long seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return CString::FromUtf8(text);
}

TEST_F(UsageCostCentreTest, SearchesAndTextsCountUnderTheirCostCentreAndTheConnectTimeUnderNone) {
  // The fixture's own session ends on a stopped clock; the connect time it
  // leaves (the second it may have crossed) is what the day held before.
  const std::int64_t start = core().Now();
  core().SetClock([start] { return start; });
  SignInAgain();
  long heldBefore = -1;
  {
    // The connection has one usage query object: this one goes before the next is asked for.
    CComPtr<IZavRechercheVDBD> before = TodaysQuery();
    ASSERT_TRUE(before);
    heldBefore = Seconds(Query(before, u"", 1).connect);
  }
  ASSERT_GE(heldBefore, 0);

  SearchUnder(u"4711", true);
  SearchUnder(u"4712", false);
  SearchUnder(u"", false);

  // The session lasted 2:05 when it signs out.
  const std::int64_t signedOut = start + 125;
  core().SetClock([signedOut] { return signedOut; });
  SignInAgain();

  CComPtr<IZavRechercheVDBD> rech = TodaysQuery();
  ASSERT_TRUE(rech);
  const CString connected = Hms(heldBefore + 125), none(u"00:00:00");
  struct Case {
    const char16_t* costCentre;
    LONG all;
    LONG searches, documents;
    const CString& connect;
  };
  for (const Case& c : {Case{u"", 1, 3, 1, connected}, Case{u"4711", 0, 1, 1, none}, Case{u"4712", 0, 1, 0, none},
                        Case{u"", 0, 1, 0, connected}, Case{u"4799", 0, 0, 0, none}}) {
    SCOPED_TRACE(CString(c.costCentre).ToUtf8() + (c.all ? " (all)" : ""));
    const Usage usage = Query(rech, c.costCentre, c.all);
    EXPECT_EQ(usage.searches, c.searches);
    EXPECT_EQ(usage.documents, c.documents);
    EXPECT_EQ(usage.connect, c.connect);
  }
}

TEST_F(UsageCostCentreTest, ASessionUnderANameNoCostCentreCanHaveIsRefused) {
  for (const std::u16string& name : {std::u16string(201, u'K'), std::u16string(u"K\n1")}) {
    CComPtr<IZavRechercheAgentur> session;
    connection().CreateRechercheAgentur(CComBSTR(name.c_str()), &session);
    EXPECT_FALSE(session) << CString(name).ToUtf8();
  }
  EXPECT_TRUE(Create(std::u16string(200, u'K').c_str()));
}

} // namespace
