// Search templates of a signed-in connection against zavserver over
// loopback: the connection is their host, its lists and default slots follow
// the saves, a refused save leaves them alone, the session's end empties
// them; and the connection's expansion of a search term.
#include "../signin/SignInTestSupport.h"
#include "TemplateTestSupport.h"

#include "middleware/interfaces/IZavQueryExpanded.h"
#include "middleware/valuelists/ValueLists.h"
#include "server/protocol/FaultSwitches.h"

namespace {

using namespace templatetest;

class ConnectionTemplatesTest : public ::testing::Test {
 protected:
  ConnectionTemplatesTest() { EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None); }

  CComPtr<CComObject<CSuchvorlageCross>> CrossTemplate(const char16_t* name) {
    auto t = Make<CSuchvorlageCross>(connection().TemplateHost());
    t->GetInfo()->m_Name = name;
    t->m_Suchbegriff = u"Bahn";
    t->putref_m_SuchzeitVon(Relative(u"BEGIN"));
    t->putref_m_SuchzeitBis(Relative(u"JETZT"));
    CComPtr<IZavAlarmfilter> alarm;
    t->MakeAlarmfilter(&alarm);
    alarm->put_m_Aktiv(1);
    t->putref_m_Alarmfilter(alarm);
    CComPtr<IZavDigestfilter> digest;
    t->MakeDigestfilter(&digest);
    t->putref_m_Digestfilter(digest);
    return t;
  }

  ErrorLevel Save(IZavSuchvorlage* t, LONG def) {
    ErrorLevel level = Abort;
    EXPECT_EQ(t->Save(def, &level), S_OK);
    return level;
  }

  std::vector<CString> Names(const CSuchvorlagenListe& list) {
    std::vector<CString> names;
    for (const auto& entry : list.Entries()) names.push_back(NameOf(entry));
    return names;
  }

  CZavConnection& connection() { return *signIn.connection; }

  zavtest::CTestServer server{false};
  signintest::CSignIn signIn{server};
};

TEST_F(ConnectionTemplatesTest, SavesFillTheConnectionsListsAndDefault) {
  auto verkehr = CrossTemplate(u"Verkehr");
  auto anfang = CrossTemplate(u"anfang");
  EXPECT_EQ(Save(verkehr, 1), None);
  EXPECT_EQ(Save(anfang, 0), None);
  const CSuchvorlagenListe& cross = connection().m_CrossSuchvorlagen;
  EXPECT_EQ(Names(cross), (std::vector<CString>{u"anfang", u"Verkehr"}));
  EXPECT_EQ(cross.Current().get(), verkehr->Self());
  EXPECT_EQ(verkehr->GetInfo()->m_Default, 1);
  EXPECT_EQ(verkehr->m_AlarmfilterTypFlag, aftfZavAlarm | aftfDigestFilter);
  // The owner is the signed-in user.
  CComBSTR owner;
  EXPECT_EQ(verkehr->GetInfo()->get_m_User(&owner), S_OK);
  EXPECT_EQ(owner.view(), u"demo");

  // A general template is refused: the lists stay as they were.
  auto general = CrossTemplate(u"Allgemein");
  general->GetInfo()->m_Allgemein = 1;
  EXPECT_EQ(Save(general, 1), StopOp);
  EXPECT_EQ(Names(cross), (std::vector<CString>{u"anfang", u"Verkehr"}));
  EXPECT_EQ(cross.Current().get(), verkehr->Self());

  // Deleting the default passes the mark on.
  ErrorLevel level = Abort;
  EXPECT_EQ(verkehr->DeleteSuchvorlage(&level), S_OK);
  EXPECT_EQ(level, None);
  EXPECT_EQ(cross.Current().get(), anfang->Self());
  EXPECT_EQ(connection().m_AgenturSuchvorlagen.Size(), 0u);

  // A template of the server's list loads through the connection.
  auto listed = Make<CSuchvorlageCross>(connection().TemplateHost());
  listed->m_Loaded = listed->m_AlarmfilterLoaded = listed->m_DigestfilterLoaded = 0;
  listed->SetInfo(u"anfang", u"demo", 0);
  CComBSTR term;
  EXPECT_EQ(listed->get_m_Suchbegriff(&term), S_OK);
  EXPECT_EQ(term.view(), u"Bahn");
  CComPtr<IZavDigestfilter> digest;
  EXPECT_EQ(listed->get_m_Digestfilter(&digest), S_OK);
  EXPECT_TRUE(digest);

  ErrorLevel out = Abort;
  connection().DisConnect(&out);
  EXPECT_EQ(cross.Size(), 0u);
  EXPECT_FALSE(cross.Current());
}

// The templates do not keep their connection alive, yet may not use it once
// it is gone: an error callback that lets the last reference go in the middle
// of a save, and a template's calls after its connection went, are safe.
TEST_F(ConnectionTemplatesTest, ATemplateOutlivingItsConnectionUsesNoFreedMemory) {
  auto verkehr = CrossTemplate(u"Verkehr");
  ASSERT_EQ(Save(verkehr, 0), None);
  server.Core().Faults().Set(*zav::server::CFaultSwitches::Parse("status:r_SaveSuchvorlageCrossRe:3:Speicher voll"));
  bool reported = false;
  signIn.sink->onEvent = [&] {
    if (signIn.sink->dual.back().rfind(u"ErrorCallback Speicher voll", 0) != 0) return;
    reported = true;
    signIn.connection.Release(); // a window closing on the message drops the connection
  };
  verkehr->m_Suchbegriff = u"Bahn ODER Zug";
  ErrorLevel level = None;
  EXPECT_EQ(verkehr->Save(0, &level), S_OK);
  server.Core().Faults().Clear();
  EXPECT_TRUE(reported);
  ASSERT_FALSE(signIn.connection) << "the test let the last reference go";

  // Gone: the template's server calls find no connection and say so.
  EXPECT_EQ(verkehr->Save(0, &level), E_FAIL);
  EXPECT_EQ(verkehr->DeleteSuchvorlage(&level), E_FAIL);
  LONG position = -1;
  EXPECT_EQ(verkehr->CheckSuchbegriff(&position), S_OK);
  EXPECT_EQ(position, 0);
  CComPtr<IZavSuchvorlage> copy;
  EXPECT_EQ(verkehr->Clone(&copy), S_OK) << "the template's own values stay readable";
  LONG differs = 1;
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Compare(verkehr->Self(), &differs), S_OK);
  EXPECT_EQ(differs, 0);
}

// Sources and predefined times come from the connection's value lists.
TEST_F(ConnectionTemplatesTest, SourcesAndTimesOfTheValueLists) {
  ASSERT_TRUE(connection().m_ValueLists);
  CValueListStore& store = connection().m_ValueLists->Store();
  // Codes the sign-in's own lists do not hold.
  store.m_AgenturQuellen.push_back(Source(u"Qdpa", u'D'));
  store.m_ZeitungQuellen.push_back(Source(u"QFAZ", u'Z'));
  auto jetzt = Relative(u"JETZT");
  store.m_RelZeitCross.bis.push_back(jetzt);
  auto t = CrossTemplate(u"Quellen");
  t->m_Quellen.clear();
  EXPECT_EQ(t->AddQuelle(CComBSTR(u"QFAZ")), S_OK);
  EXPECT_EQ(t->AddQuelle(CComBSTR(u"Qdpa")), S_OK);
  EXPECT_EQ(t->AddQuelle(CComBSTR(u"unbekannt")), S_OK);
  ASSERT_EQ(t->m_Quellen.size(), 2u);
  EXPECT_EQ(t->m_Quellen[0].get(), static_cast<IZavQuelle*>(store.m_ZeitungQuellen.back().get()));
  EXPECT_EQ(Save(t, 0), None);

  auto back = Make<CSuchvorlageCross>(connection().TemplateHost());
  back->m_Loaded = 0;
  back->SetInfo(u"Quellen", u"demo", 0);
  LONG count = 0;
  EXPECT_EQ(back->get_m_NrOfQuellen(&count), S_OK);
  EXPECT_EQ(count, 2);
  // The predefined end time is the connection's own object.
  EXPECT_EQ(back->m_SuchzeitBis.get(), static_cast<IZavSuchzeit*>(jetzt.get()));
}

TEST_F(ConnectionTemplatesTest, QueryExpansion) {
  CComPtr<IZavQueryExpanded> expanded;
  EXPECT_EQ(connection().get_m_QueryExpand(CComBSTR(u"Wahl"), nullptr), E_POINTER);
  EXPECT_EQ(connection().get_m_QueryExpand(CComBSTR(u""), &expanded), E_INVALIDARG);
  EXPECT_EQ(connection().get_m_QueryExpand(CComBSTR(u"Wahl"), &expanded), S_OK);
  ASSERT_TRUE(expanded);
  LONG count = 0;
  EXPECT_EQ(expanded->get_m_NrOfQueryExpanded(&count), S_OK);
  EXPECT_EQ(count, 4);
  CComBSTR last;
  EXPECT_EQ(expanded->get_m_QueryExpanded(count - 1, &last), S_OK);
  EXPECT_EQ(last.view(), u"Abstimmung");
  LONG fuzzy = 0;
  EXPECT_EQ(expanded->get_m_Fuzzy(count - 1, &fuzzy), S_OK);
  EXPECT_EQ(fuzzy, 60);
  // A term without variants gives no object.
  CComPtr<IZavQueryExpanded> none;
  EXPECT_EQ(connection().get_m_QueryExpand(CComBSTR(u"Xylophon"), &none), S_OK);
  EXPECT_FALSE(none);
}

} // namespace
