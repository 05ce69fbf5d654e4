// Watch items against zavserver over loopback: the list all sessions of a
// connection share, loaded once and again after each change, an item saved
// for a hit with the scope of a cross template, deletion by message key, and
// the alarm poll a change asks the poller for.
#include "SearchSessionFixture.h"

#include "platform/CrtTime.h"

namespace {

using namespace searchtest;

class WatchThisTest : public CSearchSessionTest {
 protected:
  WatchThisTest()
      : CSearchSessionTest("", [](zav::server::ServerOptions& o) { o.protocol.pollingIntervalSeconds = 1; }) {}

  LONG Count(IZavRecherche* session) {
    LONG n = -1;
    EXPECT_EQ(session->get_m_NrOfWatchThis(&n), S_OK);
    return n;
  }

  static std::u16string Key(IZavWatchThis* item) {
    CComBSTR key;
    EXPECT_EQ(item->get_m_MeldungsKey(&key), S_OK);
    return std::u16string(zav::com::BstrView(key));
  }

  // A cross template whose scope holds the session's first two sources, the
  // meta sections AB and CD and the section RX.
  CComPtr<CComObject<CSuchvorlageCross>> Scope(IZavRecherche* session) {
    auto t = MakeSuchvorlage<CSuchvorlageCross>(&connection().m_TemplateHost);
    for (LONG i = 0; i < 2; ++i) {
      CComPtr<IZavQuelle> quelle;
      EXPECT_EQ(session->get_m_Quelle(i, &quelle), S_OK);
      t->m_Quellen.emplace_back(quelle);
    }
    t->m_MetaRessorts = {Entry(u"AB").get(), Entry(u"CD").get()};
    t->m_Ressorts = {Entry(u"RX").get()};
    return t;
  }

  zav::server::CTemplateStore& Store() { return server.Server().Templates(); }
};

TEST_F(WatchThisTest, SavedItemComesBackWithItsScopeAndDeletionEmptiesTheList) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavRechercheAgentur> other = Create();
  const std::int64_t loads = Calls("r_GetWatchThisInfo");
  EXPECT_EQ(Count(session), 0);
  EXPECT_EQ(Count(other), 0); // shared and loaded: no second call
  EXPECT_EQ(Calls("r_GetWatchThisInfo"), loads + 1);

  auto scope = Scope(session);
  EXPECT_EQ(session->SaveWatchThis(0, scope), E_POINTER); // no search yet
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Bahn"));
  ASSERT_TRUE(suche);
  const LONG hits = Hits(suche);
  ASSERT_GT(hits, 0);
  EXPECT_EQ(session->SaveWatchThis(0, nullptr), E_POINTER);
  EXPECT_EQ(session->SaveWatchThis(hits + 1, scope), E_INVALIDARG);
  EXPECT_EQ(session->SaveWatchThis(hits, scope), E_INVALIDARG); // the count itself finds no hit
  EXPECT_EQ(Calls("r_SaveWatchThis"), 0);

  EXPECT_EQ(session->SaveWatchThis(0, scope), S_OK);
  const std::vector<zav::server::StoredWatchItem> stored = Store().WatchItems("demo");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].metaSections, "ABCD");
  EXPECT_EQ(stored[0].sections, std::vector<std::string>{"RX"});
  EXPECT_EQ(stored[0].agencySources.size(), 2u);
  EXPECT_TRUE(stored[0].newspaperSources.empty());
  const std::vector<CString> hit = HitFields(suche.get(), 0);
  EXPECT_NE(std::find(hit.begin(), hit.end(), CString(u"MELDUNGSKEY=" + CString::FromUtf8(stored[0].key).str())),
            hit.end());

  // The change emptied the list: the next read loads it again, for every session.
  EXPECT_EQ(Count(other), 1);
  EXPECT_EQ(Calls("r_GetWatchThisInfo"), loads + 2);
  CComPtr<IZavWatchThis> item;
  ASSERT_EQ(other->get_m_WatchThis(0, &item), S_OK);
  EXPECT_EQ(CString(Key(item)).ToUtf8(), stored[0].key);
  CComPtr<IZavSuchzeit> created;
  EXPECT_EQ(item->get_m_CreationTime(&created), S_OK);
  EXPECT_TRUE(created);
  CComPtr<IZavWatchThis> outside;
  EXPECT_EQ(other->get_m_WatchThis(1, &outside), E_FAIL);

  // An unknown key: the server's refusal is reported, the list stays loaded.
  EXPECT_EQ(session->DeleteWatchThis(CComBSTR(u"unbekannt")), S_OK);
  EXPECT_TRUE(signIn.Saw(u"gibt es keine Beobachtung"));
  EXPECT_EQ(Count(session), 1);
  EXPECT_EQ(Calls("r_GetWatchThisInfo"), loads + 2);
  EXPECT_EQ(session->DeleteWatchThis(CComBSTR(u"")), E_POINTER);
  EXPECT_EQ(session->DeleteWatchThis(CComBSTR(Key(item).c_str())), S_OK);
  EXPECT_EQ(Count(session), 0);
  EXPECT_EQ(Calls("r_GetWatchThisInfo"), loads + 3);
  EXPECT_TRUE(Store().WatchItems("demo").empty());
}

TEST_F(WatchThisTest, ItemsSortByTheirLowerCasedKeysAndLoseLineBreaks) {
  const std::int64_t created = 1700000000;
  for (const char* key : {"b7", "A3"}) {
    zav::server::StoredWatchItem item;
    item.key = key;
    item.title = "Erste\r\nZeile\n";
    item.created = created;
    item.source = "dpa";
    ASSERT_TRUE(Store().PutWatchItem("demo", item));
  }
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_EQ(Count(session), 2);
  std::vector<std::u16string> keys;
  for (LONG i = 0; i < 2; ++i) {
    CComPtr<IZavWatchThis> item;
    ASSERT_EQ(session->get_m_WatchThis(i, &item), S_OK);
    keys.push_back(Key(item));
    CComBSTR title, quelle;
    EXPECT_EQ(item->get_m_MeldungsTitel(&title), S_OK);
    EXPECT_EQ(std::u16string(zav::com::BstrView(title)), u"ErsteZeile");
    EXPECT_EQ(item->get_m_QuellenKuerzel(&quelle), S_OK);
    EXPECT_EQ(std::u16string(zav::com::BstrView(quelle)), u"dpa");
    // The creation time as a local minute.
    std::tm local{};
    ASSERT_TRUE(zav::LocalTime64(created, local));
    CComPtr<IZavSuchzeit> time;
    ASSERT_EQ(item->get_m_CreationTime(&time), S_OK);
    LONG year = 0, minute = -1;
    time->get_m_Jahr(&year);
    time->get_m_Minute(&minute);
    EXPECT_EQ(year, local.tm_year + 1900);
    EXPECT_EQ(minute, local.tm_min);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"A3", u"b7"}));
  // A watch item that was never filled has no creation time.
  CComPtr<CComObject<CWatchThis>> empty;
  ASSERT_EQ(zav::com::MakeObject(empty), S_OK);
  CComPtr<IZavSuchzeit> none;
  EXPECT_EQ(empty->get_m_CreationTime(&none), S_OK);
  EXPECT_FALSE(none);
}

TEST_F(WatchThisTest, AChangeHasThePollerAskForAlarms) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Bahn"));
  ASSERT_TRUE(suche);
  // The search took the server's interval of 1 s; the change queues the alarm poll with it.
  const std::int64_t polls = Calls("r_PollingAlarm");
  ASSERT_EQ(session->SaveWatchThis(0, Scope(session)), S_OK);
  EXPECT_EQ(connection().m_PollEventList.GetIntervalOfType(PollingEventAlarm), 1);
  EXPECT_TRUE(signintest::WaitFor([&] { return Calls("r_PollingAlarm") > polls; }));
}

} // namespace
