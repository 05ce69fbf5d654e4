// Usage charged to cost centres against zavserver over loopback: each search
// session is made under its cost centre, its searches and the texts fetched
// in it are counted there, and the usage query reads one cost centre, the
// usage without one (with the session's connect time) or all of it.
#include "SearchSessionFixture.h"

#include "middleware/hits/Treffer.h"
#include "middleware/search/RechercheVD.h"
#include "server/store/UsageLog.h"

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
};

TEST_F(UsageCostCentreTest, SearchesAndTextsCountUnderTheirCostCentreAndTheConnectTimeUnderNone) {
  SearchUnder(u"4711", true);
  SearchUnder(u"4712", false);
  SearchUnder(u"", false);

  // The session lasted 2:05 when it signs out.
  const std::int64_t signedOut = core().Now() + 125;
  core().SetClock([signedOut] { return signedOut; });
  SignInAgain();

  CComPtr<IZavRechercheVDBD> rech;
  ASSERT_EQ(connection().CreateRechercheVDBD(&rech), S_OK);
  ASSERT_TRUE(rech);
  ASSERT_EQ(rech->put_m_User(0, CComBSTR(u"demo")), S_OK);
  const CString today = CString::FromUtf8(zav::server::UtcText(signedOut, "%Y%m%d"));
  rech->put_m_From(CComBSTR(today.c_str()));
  rech->put_m_Until(CComBSTR(today.c_str()));

  struct Case {
    const char16_t* costCentre;
    LONG all;
    LONG searches, documents;
    const char16_t* connect;
  };
  for (const Case& c : {Case{u"", 1, 3, 1, u"00:02:05"}, Case{u"4711", 0, 1, 1, u"00:00:00"},
                        Case{u"4712", 0, 1, 0, u"00:00:00"}, Case{u"", 0, 1, 0, u"00:02:05"},
                        Case{u"4799", 0, 0, 0, u"00:00:00"}}) {
    SCOPED_TRACE(CString(c.costCentre).ToUtf8() + (c.all ? " (all)" : ""));
    const Usage usage = Query(rech, c.costCentre, c.all);
    EXPECT_EQ(usage.searches, c.searches);
    EXPECT_EQ(usage.documents, c.documents);
    EXPECT_EQ(usage.connect, CString(c.connect));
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
