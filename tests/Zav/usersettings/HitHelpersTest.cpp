// The helpers that read hits and result lists: on the hits of a zavserver of
// the test (unique key, variant names, message text, key lines, the
// connection's clustering limit), and on hits made in the test where the
// server has no such hit (sources of other kinds, e-mail links, variants).
#include "FakeSucheBase.h"
#include "ServerSession.h"
#include "app/helpers/HitHelpers.h"
#include "support/TrefferTestOwner.h"
#include "middleware/sources/Quelle.h"
#include "platform/com/ComError.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <string>

namespace {

// Takes the getter as a pointer to member, so one helper reads any BSTR property of a hit. A
// failing getter marks the test as failed but doesn't stop it.
CString Read(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR text;
  EXPECT_EQ((hit->*getter)(&text), S_OK);
  return text.ToString();
}

// The clipboard is shared by the whole process, so what one copy leaves there stays until the next
// one.
CString Clipboard() { return CString(QGuiApplication::clipboard()->text().toStdU16String()); }

// A list that answers what the clustering check reads.
class CClusterList : public CComObjectRootEx<CComMultiThreadModel>, public CFakeSucheBase {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuche>>;
  HRESULT get_m_NrOfTreffer(LONG* n) override {
    *n = hits;
    return S_OK;
  }
  // Same answer as the base gives, as with the four members below: the clustering check has to
  // reach its verdict from hit count, cluster count and state.
  HRESULT get_m_Treffer(LONG, LONG, IZavTreffer**) override { return E_NOTIMPL; }
  HRESULT get_m_ParallelMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_ParallelMode(LONG) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheImage(IZavTreffer*, LONG, IZavSuchvorlageCross*, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfClusters(LONG* n) override {
    *n = clusters;
    return S_OK;
  }
  HRESULT get_m_ClusterState(ClusterStateType* s) override {
    *s = state;
    return S_OK;
  }
  // Set by the test after the object is made; the defaults describe an empty, unclustered list.
  LONG hits = 0, clusters = 0;
  ClusterStateType state = NotClustered;
};

struct HitHelpersTest : ::testing::Test {
  // The expected texts, such as "Kein Mutationsname vorhanden", depend on the language, so it is
  // fixed before each test.
  void SetUp() override { zui::setLanguage(zui::Language::German); }

  // A hit made here from its fields, from a source of that type letter.
  static CComPtr<CComObject<CTreffer>> Hit(std::vector<CString> fields, char typ = 0,
                                          std::vector<CString> mutationNames = {}) {
    // With typ 0 this stays null, which makes a hit whose source is unknown.
    CComPtr<CComObject<CQuelle>> quelle;
    if (typ) {
      quelle = CQuelle::Make();
      quelle->m_Kuerzel = u"Q";
      quelle->m_Typ = static_cast<char16_t>(typ);
    }
    // Its list goes at once: the hit keeps what it was filled with.
    CTrefferTestOwner list;
    list.quelle = quelle;
    auto hit = list.MakeTreffer(std::move(fields), 0, std::move(mutationNames));
    EXPECT_TRUE(hit);
    return hit;
  }
};

TEST_F(HitHelpersTest, KeyLinesOfHitsGoToTheClipboard) {
  const auto agency = Hit({u"MELDUNGSKEY=4711", u"UNIKEY=APA-4711"}, 'D');
  const auto other = Hit({u"MELDUNGSKEY=815", u"UNIKEY=X-815"}, 'X');
  const auto unknownSource = Hit({u"MELDUNGSKEY=9", u"UNIKEY=U-9"});
  // With true, each line is a letter for the source's type followed by MELDUNGSKEY: type D gives
  // A, so 4711 becomes A4711, while X stands for itself. Lines are joined by CR LF, with none
  // after the last.
  EXPECT_EQ(HitKeysText({agency, other}, true), u"A4711\r\nX815");
  // With false, UNIKEY is taken as it stands and the source's type plays no part.
  EXPECT_EQ(HitKeysText({agency, other}, false), u"APA-4711\r\nX-815");
  // No source means no letter, only the bare key.
  EXPECT_EQ(HitKeysText({unknownSource}, true), u"9");
  for (char typ : {'D', 'E', 'I', 'O'}) EXPECT_EQ(HitKeysText({Hit({u"MELDUNGSKEY=1"}, typ)}, true), u"A1") << typ;
  for (char typ : {'A', 'F', 'K', 'S'}) EXPECT_EQ(HitKeysText({Hit({u"MELDUNGSKEY=1"}, typ)}, true), u"Z1") << typ;

  CopyHitKeysToClipboard({agency, other}, true);
  EXPECT_EQ(Clipboard(), u"A4711\r\nX815");
  CopyHitKeysToClipboard(other, false);
  EXPECT_EQ(Clipboard(), u"X-815");
  // The null hit has to be noticed before the clipboard is written, or the earlier text would be
  // lost.
  EXPECT_THROW(CopyHitKeysToClipboard(nullptr, false), _com_error);
  EXPECT_EQ(Clipboard(), u"X-815") << "a failed copy leaves the clipboard alone";
}

TEST_F(HitHelpersTest, VariantNamesAndLinksOfHitsMadeHere) {
  struct Case {
    std::vector<CString> names;
    const char16_t* joined;
  } cases[] = {
      {{}, u"Kein Mutationsname vorhanden"},
      {{u"", u""}, u"Kein Mutationsname vorhanden"},
      {{u"", u"Wien"}, u"Wien"},
      {{u"Wien", u"", u"Graz"}, u"Wien, Graz"},
  };
  // Empty names are skipped before joining, so "Wien", "", "Graz" gives "Wien, Graz" without a
  // doubled comma. If no name is left, the placeholder text comes instead.
  for (const Case& c : cases) EXPECT_EQ(GetMutationNames(Hit({}, 0, c.names)), c.joined);
  const auto hit = Hit({}, 0, {u"Wien"});
  CComBSTR name;
  // The hit has one name, so 0 is the only valid index; 1 is just past the end.
  EXPECT_EQ(hit->get_m_MutationName(1, &name), E_INVALIDARG);
  EXPECT_EQ(hit->get_m_MutationName(-1, &name), E_INVALIDARG);

  EXPECT_TRUE(HasLotusNotesUrl(Hit({u"LOTUSNOTESURL=notes://server/db/1"})));
  EXPECT_FALSE(HasLotusNotesUrl(Hit({u"EMAILID=1"})));
  // A hit without a list has no text to fetch.
  EXPECT_EQ(GetTrefferPlainText(Hit({u"MELDUNGSKEY=1"})), u"");

  // Null is treated in two ways: these two helpers throw, while GetTrefferPlainText answers with
  // an empty text.
  EXPECT_THROW(GetMutationNames(nullptr), _com_error);
  EXPECT_THROW(HasLotusNotesUrl(nullptr), _com_error);
  EXPECT_EQ(GetTrefferPlainText(nullptr), u"");
}

TEST_F(HitHelpersTest, AutoClusteringBelowTheLimitOfAnUnclusteredList) {
  struct Case {
    LONG hits, clusters;
    ClusterStateType state;
    bool can;
  } cases[] = {
      {2999, 0, NotClustered, true},  {3000, 0, NotClustered, false}, {1, 0, NotClustered, true},
      {0, 0, NotClustered, false},    {5, 1, NotClustered, false},    {5, 0, InProgress, false},
      {5, 0, ClusteringAvail, false},
  };
  for (const Case& c : cases) {
    CComPtr<CComObject<CClusterList>> list;
    ASSERT_EQ(zav::com::MakeObject(list), S_OK);
    list->hits = c.hits;
    list->clusters = c.clusters;
    list->state = c.state;
    // Without a connection the limit is 3000 and is itself excluded: 2999 hits may cluster, 3000
    // may not. An empty list, one that already has a cluster, or any state tried here other than
    // NotClustered rules it out too.
    EXPECT_EQ(CanAutoCluster(nullptr, list), c.can) << c.hits << " hits";
  }
  EXPECT_FALSE(CanAutoCluster(nullptr, nullptr));
}

// Adds a signed-in connection and a finished search to the base fixture. A failed ASSERT in SetUp
// keeps the test body from running, so tests can rely on suche and hits.
struct HitHelpersServerTest : HitHelpersTest {
  void SetUp() override {
    // Called first because overriding SetUp replaces the base's, which sets the language.
    HitHelpersTest::SetUp();
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Bahn"), TitleOnly, Time, RTNormal, 0, &errorPos,
                               &suche),
              S_OK);
    ASSERT_TRUE(suche);
    ASSERT_EQ(suche->get_m_NrOfTreffer(&hits), S_OK);
    // The tests read the hits at 0 and 1, so fewer than two would leave them without data.
    ASSERT_GE(hits, 2);
  }
  CComPtr<IZavTreffer> HitAt(LONG index) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(suche->get_m_Treffer(index, 0, &hit), S_OK);
    return hit;
  }

  // Declared first and so destroyed last: the session and the list are released while the server
  // is still there.
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  LONG hits = 0;
};

TEST_F(HitHelpersServerTest, AListOfTheServerMayClusterBelowTheConnectionsLimit) {
  // Starts with values other than the expected ones, so a getter that returns S_OK without writing
  // is noticed.
  LONG clusters = -1;
  ClusterStateType state = ClusteringError;
  EXPECT_EQ(suche->get_m_NrOfClusters(&clusters), S_OK);
  EXPECT_EQ(suche->get_m_ClusterState(&state), S_OK);
  EXPECT_EQ(clusters, 0);
  EXPECT_EQ(state, NotClustered);

  // The limit is exclusive. With 2 hits, a setting of 2 forbids clustering and a setting of 3
  // allows it. Both values come from the real count, so the test doesn't depend on how many hits
  // the server finds.
  const std::u16string atCount = CString::Formatted(u"%d", static_cast<int>(hits)).str();
  const std::u16string aboveCount = CString::Formatted(u"%d", static_cast<int>(hits) + 1).str();
  server->SetGlobalClientSetting(u"MAX_AUTO_CLUSTER_TREFFER_ANZAHL", atCount.c_str());
  EXPECT_FALSE(CanAutoCluster(server->Connection(), suche));
  server->SetGlobalClientSetting(u"MAX_AUTO_CLUSTER_TREFFER_ANZAHL", aboveCount.c_str());
  EXPECT_TRUE(CanAutoCluster(server->Connection(), suche));
}

TEST_F(HitHelpersServerTest, HitsOfTheServerKnowTheirKeysVariantsAndMessageText) {
  const CComPtr<IZavTreffer> first = HitAt(0), second = HitAt(1);
  CComPtr<IZavQuelle> quelle;
  ASSERT_EQ(first->get_m_Quelle(&quelle), S_OK);
  ASSERT_TRUE(quelle);
  const CString kuerzel = [&] {
    CComBSTR k;
    EXPECT_EQ(quelle->get_m_Kuerzel(&k), S_OK);
    return k.ToString();
  }();
  const CString key = Read(first, &IZavTreffer::get_m_MeldungsKey);
  // The unique key is the source's short name, a hyphen and the message key.
  EXPECT_EQ(Read(first, &IZavTreffer::get_m_UniKey), kuerzel + u"-" + key);
  EXPECT_EQ(GetMutationNames(first), u"Aktuell");
  EXPECT_FALSE(HasLotusNotesUrl(first));
  // The server's agencies are German or international ones: both give "A".
  EXPECT_EQ(HitKeysText({first, second}, true),
            u"A" + key + u"\r\nA" + Read(second, &IZavTreffer::get_m_MeldungsKey));
  EXPECT_EQ(HitKeysText({first, second}, false),
            Read(first, &IZavTreffer::get_m_UniKey) + u"\r\n" + Read(second, &IZavTreffer::get_m_UniKey));

  // Taken before the first read of the text; only the difference counts, whatever was fetched
  // earlier.
  const std::int64_t fetchesBefore = server->ServerCalls("r_GetMeldung");
  const CString title = Read(first, &IZavTreffer::get_m_Titel);
  const CString text = Read(first, &IZavTreffer::get_m_Text);
  // The title is wrapped in markers: 3 characters before it, then 3 and twice 3 after it, which
  // makes the 12 added to its length.
  EXPECT_EQ(text.Left(title.GetLength() + 12), CString(u"¿F1") + title + u"¿F0¿BR¿BR");
  EXPECT_GE(text.Find(u"¿BR---------------------------¿BRQuelle: " + kuerzel.str()), 0) << text.ToUtf8();
  // Line breaks are written as ¿BR markers, so the raw text has no newline of its own.
  EXPECT_EQ(text.Find(u'\n'), -1);
  // A second read has to give the same text without another call to the server, which the count
  // below confirms.
  EXPECT_EQ(Read(first, &IZavTreffer::get_m_Text), text);
  EXPECT_EQ(server->ServerCalls("r_GetMeldung"), fetchesBefore + 1) << "the hit keeps its text";

  const CString plain = GetTrefferPlainText(first);
  // In the plain text the markers are gone and ¿BR has become a newline, so the title is followed
  // directly by one.
  EXPECT_EQ(plain.Left(title.GetLength() + 1), title + u"\n");
  EXPECT_EQ(plain.Find(u'\u00BF'), -1) << plain.ToUtf8();
  EXPECT_GE(plain.Find(u"Quelle: " + kuerzel.str()), 0) << plain.ToUtf8();
}

TEST_F(HitHelpersServerTest, AMessageTextThatCannotBeFetchedReadsEmpty) {
  const CComPtr<IZavTreffer> hit = HitAt(1);
  // Must come before the text is first read: a hit keeps a text it has fetched and would still
  // return it after signing out.
  server->SignOut();
  CComBSTR text;
  // The failed fetch isn't reported: the getter returns S_OK with an empty string, so a caller
  // can't tell it from an empty message by the result.
  EXPECT_EQ(hit->get_m_Text(&text), S_OK);
  EXPECT_EQ(text.ToString(), u"");
  EXPECT_EQ(GetTrefferPlainText(hit), u"");
}

} // namespace
