// The cross search session of a signed-in connection against zavserver over
// loopback: its creation and getter, a search with its follow-up searches,
// clones, the search by a stored template; the analysis of search terms and
// the related terms and synonyms every session asks the server for; and the
// refusal of a research id the signed-in user does not own.
#include "SearchSessionTestSupport.h"

#include "middleware/interfaces/IZavExpertenTyp.h"
#include "middleware/rpc/message/RpcProtocol.h"
#include "middleware/search/RechercheCross.h"

namespace {

using namespace templatetest;
using namespace searchtest;

class CrossSessionTest : public SignedInTest {
 protected:
  CComPtr<IZavRechercheCross> Create(const char16_t* kostenstelle = u"4711") {
    CComPtr<IZavRechercheCross> session;
    EXPECT_EQ(connection().CreateRechercheCross(CComBSTR(kostenstelle), &session), S_OK);
    return session;
  }

  static CComPtr<IZavSuchvorlageCross> Template(IZavRechercheCross* session, const char16_t* term) {
    return TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(session, term);
  }

  static CComPtr<IZavSuche> Search(IZavRechercheCross* session, IZavSuchvorlageCross* t) {
    return SearchWith(session, t);
  }

  static CRechercheCross& Core(IZavRechercheCross* session) { return *dynamic_cast<CRechercheCross*>(session); }

  // The texts of the connection's error reports so far.
  std::vector<std::u16string> Errors() const {
    std::vector<std::u16string> lines;
    for (const auto& line : signIn.sink->dual)
      if (line.rfind(u"ErrorCallback ", 0) == 0) lines.push_back(line);
    return lines;
  }
};

// A hit as the hit objects will show themselves to a similarity search.
class CTestHit : public CComObjectRootEx<CComMultiThreadModel>, public ITrefferIdentity {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<ITrefferIdentity>>;
  CString Meldungsnummer() override { return number; }
  CComPtr<IZavSuchzeit> Time() override { return time; }
  CString number;
  CComPtr<IZavSuchzeit> time;
};

TEST_F(CrossSessionTest, SearchGivesHitsAndFurtherSearchesRunOnClones) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  USHORT id = 0;
  EXPECT_EQ(session->get_m_RechercheId(&id), S_OK);
  EXPECT_NE(id, 0);
  LONG sources = 0;
  EXPECT_EQ(session->get_m_NrOfQuellen(&sources), S_OK);
  EXPECT_GT(sources, 0); // every source of the three products came with the creation
  // The creation's log line keeps its blank.
  EXPECT_TRUE(signIn.Logged(u"start r_CreateRechercheCrossRe \r\n"));

  auto t = Template(session, u"Bahn");
  CComPtr<IZavSuche> first = Search(session, t);
  ASSERT_TRUE(first);
  const LONG hits = Hits(first);
  EXPECT_GT(hits, 0);
  auto* result = SucheOf(first.get());
  ASSERT_NE(result, nullptr);
  ASSERT_FALSE(HitFields(result, 0).empty());
  EXPECT_TRUE(HasPeriod(result));

  // The session's server session is spent: a new one, a clone, the results in the first session.
  CComPtr<IZavSuche> second = Search(session, t);
  ASSERT_TRUE(second);
  EXPECT_EQ(Hits(second), hits);
  ASSERT_EQ(connection().m_CrossRecherchen.size(), 2u);
  auto* clone = dynamic_cast<CRechercheCross*>(connection().m_CrossRecherchen[1].get());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->RechercheId(), id);
  EXPECT_EQ(Results(session), 2);
  EXPECT_EQ(Results(clone), 2);
  LONG anzahl = 0;
  CComPtr<IZavSuchvorlage> copy;
  EXPECT_EQ(session->get_m_Suchergebnis(1, &anzahl, &copy), S_OK);
  EXPECT_EQ(anzahl, hits);

  // The connection hands the sessions out again by index.
  CComPtr<IZavRechercheCross> found;
  EXPECT_EQ(connection().GetRechercheCross(1, &found), S_OK);
  EXPECT_EQ(found.get(), static_cast<IZavRechercheCross*>(clone));
  for (LONG outside : {-1, 2}) {
    found.Release();
    EXPECT_EQ(connection().GetRechercheCross(outside, &found), S_OK);
    EXPECT_FALSE(found);
  }
  EXPECT_EQ(connection().GetRechercheCross(0, nullptr), E_POINTER);

  ErrorLevel level = Abort;
  EXPECT_EQ(session->Destroy(&level), S_OK);
  EXPECT_EQ(level, None);
  EXPECT_EQ(session->Destroy(&level), E_POINTER);
}

TEST_F(CrossSessionTest, APlainListThatGoesGivesItsSearchBackAndItsSessionANewOne) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  CComPtr<IZavSuche> list = Search(session, Template(session, u"Bahn"));
  ASSERT_TRUE(list);
  const USHORT before = Core(session).RechercheId();
  list.Release();
  EXPECT_NE(Core(session).RechercheId(), before);
  EXPECT_TRUE(signIn.Logged(u"start r_DestroyRecherche Cross\r\n"));
  // The new server search of the list's session, under the cross kind's name.
  EXPECT_TRUE(signIn.Logged(u"start r_CreateRechercheCross\r\n"));
  const std::string log = *connection().m_Log.m_pMemFile;
  const std::string stop = "stop r_CreateRechercheCross";
  bool named = false;
  for (auto at = log.find(stop); at != std::string::npos; at = log.find(stop, at + 1))
    named = named || log.compare(at + stop.size(), 2, "Re") != 0;
  EXPECT_TRUE(named) << "its stop line names the cross kind too";
}

TEST_F(CrossSessionTest, FollowUpSearchesDescribeTheirResults) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  CComPtr<IZavSuche> suche;

  // Top terms: a template over the top-terms sources for the last day.
  CComPtr<IZavSuchvorlageCross> topTemplate;
  EXPECT_EQ(session->DoSucheTopBegriffe(CComBSTR(u""), TitleOnly, Time, 0, &topTemplate, &suche), E_INVALIDARG);
  EXPECT_EQ(session->DoSucheTopBegriffe(CComBSTR(u"Bahn"), TitleOnly, Time, 0, nullptr, &suche), E_POINTER);
  const HRESULT top = session->DoSucheTopBegriffe(CComBSTR(u"Bahn"), TitleOnly, Time, 0, &topTemplate, &suche);
  ASSERT_EQ(top, S_OK);
  ASSERT_TRUE(suche);
  ASSERT_TRUE(topTemplate);
  EXPECT_EQ(SucheOf(suche.get())->Description(), u"Bahn");
  auto* topCore = dynamic_cast<CSuchvorlageCross*>(topTemplate.get());
  EXPECT_FALSE(topCore->m_Quellen.empty());
  EXPECT_EQ(topCore->m_Suchbegriff, u"Bahn");
  auto* from = AsSuchzeit(topCore->m_SuchzeitVon.get());
  ASSERT_NE(from, nullptr);
  EXPECT_TRUE(from->IsAbsolut());

  // Look-up: one source; the name and the source are required.
  CComPtr<IZavQuelle> quelle;
  ASSERT_EQ(session->get_m_Quelle(0, &quelle), S_OK);
  suche.Release();
  EXPECT_EQ(session->DoSucheLookup(CComBSTR(u""), quelle, TitleOnly, Time, 0, &suche), E_INVALIDARG);
  EXPECT_EQ(session->DoSucheLookup(CComBSTR(u"Bahn"), nullptr, TitleOnly, Time, 0, &suche), E_INVALIDARG);
  EXPECT_EQ(session->DoSucheLookup(CComBSTR(u"Bahn"), quelle, TitleOnly, Time, 0, &suche), S_OK);
  ASSERT_TRUE(suche);
  EXPECT_EQ(SucheOf(suche.get())->Description(), u"Bahn");

  // Similar documents: the document's text goes as it stands, ranked by relevance.
  CComPtr<CComObject<CTestHit>> hit;
  ASSERT_EQ(zav::com::MakeObject(hit), S_OK);
  hit->number = u"4711";
  hit->time = Absolute(2021, 3, 5, 9, 7);
  auto vorlage = Template(session, u"");
  suche.Release();
  ASSERT_EQ(session->DoSucheSimilar(reinterpret_cast<IZavTreffer*>(static_cast<IUnknown*>(hit.get())),
                                    CComBSTR(u"Die Bahn erhöht die Preise für Fahrkarten im Fernverkehr."), vorlage,
                                    TitleOnly, 0, &suche),
            S_OK);
  ASSERT_TRUE(suche);
  auto* similar = SucheOf(suche.get());
  EXPECT_EQ(similar->Suchtyp(), SuchType::Similar);
  EXPECT_EQ(similar->Sort(), Relevance);
  EXPECT_EQ(similar->Description(), u"4711/2021.3.5 9:7");
  EXPECT_GT(Hits(suche), 0);
  EXPECT_TRUE(dynamic_cast<CSuchvorlageCore*>(similar->Suchvorlage().get())->m_Suchbegriff.IsEmpty());
  EXPECT_EQ(Results(session), 3);

  // In parallel: on the client of parallel searches, outside any operation.
  CComPtr<IZavSuche> parallel;
  ASSERT_EQ(session->DoSucheSimilar(nullptr, CComBSTR(u"Der Streik bei der Bahn geht weiter."), Template(session, u""),
                                    TitleOnly, 1, &parallel),
            S_OK);
  ASSERT_TRUE(parallel);
  EXPECT_EQ(SucheOf(parallel.get())->Description(), u"Der Streik bei der Bahn geht weiter.");
  EXPECT_EQ(Results(session), 4);
  // Listed: the session and the clones whose results are still held. A
  // released result of the session's own search gave the session a new
  // server search, in which its next run went without a clone.
  EXPECT_EQ(connection().m_CrossRecherchen.size(), 2u);
}

TEST_F(CrossSessionTest, ASimilarDocumentWithASeparatorLineStillFindsItsLikes) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  CComPtr<IZavSuche> suche;
  // Agency texts carry lines of dashes: no word of the document, never a term of its own.
  ASSERT_EQ(session->DoSucheSimilar(nullptr,
                                    CComBSTR(u"Die Bahn erh\u00F6ht die Preise.\n---------------------------\nFernverkehr"),
                                    Template(session, u""), TitleOnly, 0, &suche),
            S_OK);
  ASSERT_TRUE(suche) << "the separator line made the term unreadable";
  EXPECT_GT(Hits(suche), 0);
}

// A document beyond the server's bound is sent up to its last word within
// it: the server would refuse the whole of it.
TEST_F(CrossSessionTest, ASimilarDocumentBeyondTheServersBoundIsCutAtAWordAndFindsItsLikes) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  std::u16string document;
  while (document.size() <= zav::rpc::kMaxSimilarityTextBytes) document += u"Die Bahn erh\u00F6ht die Preise. ";
  CComPtr<IZavSuche> suche;
  ASSERT_EQ(session->DoSucheSimilar(nullptr, CComBSTR(std::u16string_view(document)), Template(session, u""), TitleOnly, 0, &suche), S_OK);
  ASSERT_TRUE(suche) << "refused for its length";
  EXPECT_GT(Hits(suche), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CrossSessionTest, SemanticSearchLoadsItsDescriptionOnce) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  auto loads = [&] {
    const std::string log = *connection().m_Log.m_pMemFile;
    std::size_t n = 0;
    for (std::size_t at = log.find("start r_GetSuchvorlagenCrossRe"); at != std::string::npos;
         at = log.find("start r_GetSuchvorlagenCrossRe", at + 1))
      ++n;
    return n;
  };
  const std::size_t before = loads();
  for (int run = 0; run < 2; ++run) {
    CComPtr<IZavSuche> suche;
    ASSERT_EQ(session->DoSucheSemantic(CComBSTR(u"Klimawandel"), TitleOnly, Time, 0, &suche), S_OK);
    ASSERT_TRUE(suche);
    EXPECT_EQ(SucheOf(suche.get())->Description(), u"Klimawandel");
    EXPECT_GT(Hits(suche), 0);
  }
  EXPECT_EQ(loads(), before + 1); // the second found it by name
  // The session now lists the semantic templates.
  LONG n = 0;
  EXPECT_EQ(session->get_m_NrOfSuchvorlagen(&n), S_OK);
  EXPECT_EQ(n, 1);

  // Another letter case is another name: the server has none, the wait display ends.
  signIn.sink->dual.clear();
  CComPtr<IZavSuche> none;
  EXPECT_EQ(session->DoSucheSemantic(CComBSTR(u"klimawandel"), TitleOnly, Time, 0, &none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(loads(), before + 2);
  EXPECT_TRUE(signIn.Saw(u"Yielding 0"));
}

TEST(SimilarDescription, LeavesOutWhatTheHitsTimeLacks) {
  auto withTime = Absolute(2021, 3, 5, 9, 7);
  auto dateOnly = Absolute(2021, 1, 1);
  ASSERT_EQ(dateOnly->InitFromText(u"20211224", 0), S_OK);
  ASSERT_FALSE(dateOnly->HasTimeOfDay());
  const struct {
    CSuchzeit* time;
    const char16_t* expected;
  } cases[] = {{nullptr, u"17"}, {withTime.get(), u"17/2021.3.5 9:7"}, {dateOnly.get(), u"17/2021.12.24"}};
  for (const auto& c : cases) EXPECT_EQ(SimilarDescription(u"17", c.time), c.expected);
}

TEST_F(CrossSessionTest, SearchByAStoredTemplateRunsOnTheSessionItself) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  auto stored = Template(session, u"Bahn");
  auto* core = dynamic_cast<CSuchvorlageCross*>(stored.get());
  core->SetInfo(u"Meine Bahn", u"demo", 0);
  ErrorLevel level = Abort;
  ASSERT_EQ(stored->Save(0, &level), S_OK);
  ASSERT_EQ(level, None);

  CComPtr<IZavSuche> first = Search(session, Template(session, u"Wetter"));
  ASSERT_TRUE(first);
  CComPtr<IZavSuche> byName;
  USHORT errorPos = 77;
  ASSERT_EQ(session->DoSucheExtSV(CComBSTR(u"Meine Bahn"), TitleOnly, Time, RTNormal, 0, &errorPos, &byName), S_OK);
  ASSERT_TRUE(byName);
  EXPECT_EQ(errorPos, 77); // never written
  EXPECT_GT(Hits(byName), 0);
  EXPECT_EQ(connection().m_CrossRecherchen.size(), 1u); // no clone
  EXPECT_EQ(Core(session).Suche(), dynamic_cast<ISessionSuche*>(byName.get()));
  EXPECT_EQ(Results(session), 1); // no result template either
  auto* loaded = dynamic_cast<CSuchvorlageCross*>(SucheOf(byName.get())->Suchvorlage().get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_Suchbegriff, u"Bahn");

  // A name the user never stored: reported, no result.
  CComPtr<IZavSuche> none;
  EXPECT_EQ(session->DoSucheExtSV(CComBSTR(u"Fremd"), TitleOnly, Time, RTNormal, 0, &errorPos, &none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(session->DoSucheExtSV(CComBSTR(u"Fremd"), TitleOnly, Time, RTNormal, 0, &errorPos, nullptr), E_POINTER);
}

TEST_F(CrossSessionTest, CreationAnnouncesItsStepsAndEndsEveryWayOut) {
  auto informations = [&] { return InformationLines(signIn); };
  signIn.sink->dual.clear();
  ASSERT_TRUE(Create());
  const auto lines = informations();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"Information 90 Speichere Wertelisten"), lines.end());
  // The loaded template names end it once, the way out once more.
  EXPECT_EQ(lines[lines.size() - 3], u"Information 100 Hole Suchvorlagen und Favoriten");
  EXPECT_EQ(lines[lines.size() - 2], u"Information 0 ");
  EXPECT_EQ(lines.back(), u"Information 0 ");

  // Without any of the three products: no session, no report, the end notice.
  for (auto right : {kAgenturen, kZeitungen, kFirmen}) connection().m_Permission[right] = 0;
  signIn.sink->dual.clear();
  CComPtr<IZavRechercheCross> refused;
  EXPECT_EQ(connection().CreateRechercheCross(CComBSTR(u""), &refused), S_OK);
  EXPECT_FALSE(refused);
  EXPECT_EQ(informations(), (std::vector<std::u16string>{u"Information 0 "}));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(connection().CreateRechercheCross(CComBSTR(u""), nullptr), E_POINTER);
  EXPECT_TRUE(connection().m_CrossRecherchen.empty()) << "the sessions made above were let go, none was added";
  ConnectionState state = Working;
  EXPECT_EQ(connection().get_m_State(&state), S_OK);
  EXPECT_EQ(state, Connected);
}

TEST_F(CrossSessionTest, FailedRunsGiveNoResultAndNoPolling) {
  auto searchPolls = [&] {
    std::size_t n = 0;
    for (const CPollEvent& e : connection().m_PollEventList.Snapshot()) n += e.m_Type == PollingEventRecherche;
    return n;
  };
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  auto t = Template(session, u"Bahn");
  // No template: nothing sent, the caller's pointer cleared.
  USHORT errorPos = 0;
  IZavSuche* none = reinterpret_cast<IZavSuche*>(&errorPos);
  EXPECT_EQ(session->DoSuche(nullptr, TitleOnly, Time, RTNormal, 0, &errorPos, &none), S_OK);
  EXPECT_EQ(none, nullptr);
  auto fail = [&](const char* fault) {
    server.Core().Faults().Set(zav::server::CFaultSwitches::Parse(fault).value());
    const std::size_t before = Errors().size();
    EXPECT_FALSE(Search(session, t)) << fault;
    EXPECT_EQ(Errors().size(), before + 1) << fault; // reported once
    server.Core().Faults().Clear();
  };
  fail("status:r_DoRechercheCrossRe:1:Nein");
  EXPECT_EQ(Results(session), 0);
  EXPECT_EQ(Core(session).Suche(), nullptr);
  EXPECT_EQ(searchPolls(), 0u);

  // Held, so that the session's server search stays spent.
  const CComPtr<IZavSuche> kept = Search(session, t);
  ASSERT_TRUE(kept);
  EXPECT_EQ(searchPolls(), 1u);
  // No new server session for the next run: no clone, no result.
  fail("status:r_CreateRechercheCrossRe:1:Nein");
  EXPECT_EQ(connection().m_CrossRecherchen.size(), 1u);
  EXPECT_EQ(Results(session), 1);
}

TEST_F(CrossSessionTest, ACancelledRunReportsItAndGivesNoResult) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  USHORT id = 0;
  session->get_m_RechercheId(&id);
  auto t = Template(session, u"Bahn");
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("slow:2000:r_DoRechercheCrossRe").value());
  CComPtr<IZavSuche> suche;
  std::thread run([&] { suche = Search(session, t); });
  // The run names its search before its call: cancelled while the server works on it.
  ASSERT_TRUE(signintest::WaitFor([&] { return connection().m_SearchInProgress == id; }));
  connection().m_Canceled = 1;
  run.join();
  server.Core().Faults().Clear();
  EXPECT_FALSE(suche);
  EXPECT_EQ(Results(session), 0);
  // A cancel is logged, not shown: the operation ends at its level.
  EXPECT_TRUE(signIn.Logged(u"error(8): Operation wurde abgebrochen"));
  EXPECT_TRUE(signIn.Saw(u"Complete 8"));
  EXPECT_TRUE(Errors().empty());
}

// --- related terms and synonyms -------------------------------------------------------------

TEST_F(CrossSessionTest, RelatedTermsAndSynonymsComeFromTheServersTable) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  auto von = Relative(u"BEGIN");
  auto bis = Relative(u"JETZT");
  // The texts a count and an indexed getter hand out.
  auto texts = [](LONG n, const std::function<HRESULT(LONG, BSTR*)>& get) {
    std::vector<std::u16string> out;
    for (LONG i = 0; i < n; ++i) {
      BSTR text = nullptr;
      EXPECT_EQ(get(i, &text), S_OK);
      out.emplace_back(zav::com::BstrView(text));
      SysFreeString(text);
    }
    return out;
  };
  auto terms = [&](const char16_t* phrase, ConceptContext context) {
    LONG n = -1;
    EXPECT_EQ(session->get_m_NrOfVerwandteSuchbegriffe(CComBSTR(phrase), von, bis, context, &n), S_OK);
    return texts(n, [&](LONG i, BSTR* text) { return session->get_m_VerwandterSuchbegriff(i, text); });
  };
  auto phrases = [&] {
    LONG n = -1;
    EXPECT_EQ(session->get_m_NrOfSuchbegriffPhrases(&n), S_OK);
    return texts(n, [&](LONG i, BSTR* text) { return session->get_m_SuchbegriffPhrase(i, text); });
  };

  EXPECT_EQ(session->LoadSynRelData(CComBSTR(u"Wetter und Bahn"), 1, 1, von, bis), S_OK);
  EXPECT_EQ(phrases(), (std::vector<std::u16string>{u"Wetter", u"Bahn"}));
  // Synonyms are the close variants, related terms all of them.
  EXPECT_EQ(terms(u"Wetter", ContextSynonyms), (std::vector<std::u16string>{u"Unwetter"}));
  EXPECT_EQ(terms(u"Wetter", ContextRelatedSearchterms), (std::vector<std::u16string>{u"Unwetter", u"Klima"}));
  EXPECT_EQ(terms(u"Bahn", ContextSynonyms),
            (std::vector<std::u16string>{u"Eisenbahn", u"Zug", u"Deutsche Bahn"}));
  // Related terms go on with the words beside the phrase in the titles of
  // its hits within the period; a word the table lacks has those alone.
  const auto synonymsOfBahn = terms(u"Bahn", ContextSynonyms);
  const auto relatedToBahn = terms(u"Bahn", ContextRelatedSearchterms);
  ASSERT_GT(relatedToBahn.size(), synonymsOfBahn.size());
  EXPECT_TRUE(std::equal(synonymsOfBahn.begin(), synonymsOfBahn.end(), relatedToBahn.begin()));
  EXPECT_EQ(std::count(relatedToBahn.begin(), relatedToBahn.end(), u"Bahn"), 0);
  EXPECT_FALSE(terms(u"Streik", ContextRelatedSearchterms).empty());
  EXPECT_TRUE(terms(u"Streik", ContextSynonyms).empty());
  // Asking a text outside the phrases keeps the phrases' answers.
  EXPECT_EQ(terms(u"Bahn", ContextRelatedSearchterms), relatedToBahn);
  {
    auto longAgo = Absolute(1950, 1, 1);
    auto stillLongAgo = Absolute(1950, 12, 31, 23, 59);
    LONG n = -1;
    EXPECT_EQ(session->get_m_NrOfVerwandteSuchbegriffe(CComBSTR(u"bahn"), longAgo, stillLongAgo,
                                                       ContextRelatedSearchterms, &n),
              S_OK);
    EXPECT_EQ(n, 3) << "a period without hits leaves the table's variants";
  }
  // A text outside the phrases (letter case counts) is asked of the server alone.
  EXPECT_EQ(terms(u"auto", ContextSynonyms), (std::vector<std::u16string>{u"Automobil", u"Pkw"}));
  EXPECT_EQ(terms(u"Niemand", ContextSynonyms), std::vector<std::u16string>{});

  BSTR untouched = nullptr;
  for (LONG outside : {-1, 0}) EXPECT_EQ(session->get_m_VerwandterSuchbegriff(outside, &untouched), S_OK);
  EXPECT_EQ(untouched, nullptr);
  LONG n = 0;
  EXPECT_EQ(session->get_m_NrOfVerwandteSuchbegriffe(CComBSTR(u"Bahn"), nullptr, bis, ContextSynonyms, &n),
            E_POINTER);

  // Neither wish: no request, no phrases.
  EXPECT_EQ(session->LoadSynRelData(CComBSTR(u"Bahn"), 0, 0, von, bis), S_OK);
  EXPECT_TRUE(phrases().empty());
  // Only the synonyms: a phrase the related terms would know has none here.
  EXPECT_EQ(session->LoadSynRelData(CComBSTR(u"Wetter"), 1, 0, von, bis), S_OK);
  EXPECT_EQ(terms(u"Wetter", ContextSynonyms), (std::vector<std::u16string>{u"Unwetter"}));
}

// --- the analysis of search terms -----------------------------------------------------------

TEST_F(CrossSessionTest, FieldValuesSplitTheTermIntoConditions) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  CComPtr<IZavExpertenTyp> fields;
  ASSERT_EQ(connection().CalculateFields(nullptr, CComBSTR(u""), &fields), S_OK);
  ASSERT_TRUE(fields);

  struct Analysed {
    std::u16string rest;
    LONG restFuzzy = -1;
    std::vector<std::u16string> values; // "field op value fuzzy"
  };
  auto analyse = [&](const char16_t* term, ULONG capacity, IZavExpertenTyp* experten, LONG fuzzy = 0) {
    Analysed a;
    std::vector<IZavExpertValue*> room(capacity + 1, nullptr);
    IZavExpertValue** array = room.data();
    ULONG size = capacity;
    BSTR rest = nullptr;
    EXPECT_EQ(session->CalculateFieldValues(CComBSTR(term), 1, fuzzy, experten, &a.restFuzzy, &size, &array, &rest),
              S_OK);
    EXPECT_LE(size, capacity);
    a.rest = rest ? std::u16string(zav::com::BstrView(rest)) : u"<null>";
    SysFreeString(rest);
    for (ULONG i = 0; i < size; ++i) {
      CComBSTR f, o, v;
      LONG z = 0;
      room[i]->get_m_Fieldname(&f);
      room[i]->get_m_Operator(&o);
      room[i]->get_m_Value(&v);
      room[i]->get_m_Fuzzy(&z);
      a.values.push_back(std::u16string(zav::com::BstrView(f)) + u" " + std::u16string(zav::com::BstrView(o)) +
                         u" " + std::u16string(zav::com::BstrView(v)) + (z ? u" ~" : u""));
      room[i]->Release();
    }
    EXPECT_EQ(room[size], nullptr); // nothing beyond what it reports
    return a;
  };

  const Analysed split = analyse(u"ressort=POL Wirtschaft Merkel* titel=Wahl*", 5, fields, 1);
  EXPECT_EQ(split.values, (std::vector<std::u16string>{u"RESSORT = POL", u"RESSORT = WI", u"TITEL = Wahl ~"}));
  EXPECT_EQ(split.rest, u"Merkel");
  EXPECT_EQ(split.restFuzzy, 1); // the fuzzy operator taken out of the term
  // Room for one: the others are dropped.
  EXPECT_EQ(analyse(u"RESSORT=POL Wirtschaft", 1, fields).values, (std::vector<std::u16string>{u"RESSORT = POL"}));
  // No term: no call, nothing back.
  EXPECT_EQ(analyse(u"", 5, fields).rest, u"<null>");
  // Without fields the checked term comes back as prepared, its question mark kept.
  EXPECT_EQ(analyse(u"?Merkel", 5, nullptr).rest, u"?Merkel");
  connection().m_SessionPrefix = u"oxa-";
  EXPECT_EQ(analyse(u"Wien/ Graz", 5, nullptr).rest, u"SWZ=Wien Graz");
  connection().m_SessionPrefix = u"";
  connection().m_Syntax = u"S";
  EXPECT_EQ(analyse(u"abc", 5, nullptr).rest, u"S(abc)");
  connection().m_Syntax = u"";

  BSTR rest = nullptr;
  EXPECT_EQ(session->CalculateFieldValues(CComBSTR(u"x"), 0, 0, fields, nullptr, nullptr, nullptr, nullptr), E_POINTER);
  // A null size or array is room for none: the rest term alone.
  EXPECT_EQ(session->CalculateFieldValues(CComBSTR(u"RESSORT=POL Merkel"), 0, 0, fields, nullptr, nullptr, nullptr,
                                          &rest),
            S_OK);
  EXPECT_EQ(std::u16string(zav::com::BstrView(rest)), u"Merkel");
  SysFreeString(rest);
  rest = nullptr;
  // So is a size given with a null array behind the pointer.
  ULONG size = 5;
  IZavExpertValue** none = nullptr;
  EXPECT_EQ(session->CalculateFieldValues(CComBSTR(u"RESSORT=POL Merkel"), 0, 0, fields, nullptr, &size, &none, &rest),
            S_OK);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(std::u16string(zav::com::BstrView(rest)), u"Merkel");
  SysFreeString(rest);
  // The term check keeps its own closing line.
  EXPECT_TRUE(signIn.Logged(u"end r_CheckSuchbegriff\r\n"));
  EXPECT_TRUE(signIn.Logged(u"end r_GetFieldValues\r\n"));
}

TEST_F(CrossSessionTest, ServerTermJoinsExpertValuesAndChosenItems) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  auto serverTerm = [&](const char16_t* term, LONG& fuzzy) {
    BSTR text = SysAllocString(term);
    EXPECT_EQ(session->GetServerSuchbegriff(&text, &fuzzy), S_OK);
    std::u16string result(zav::com::BstrView(text));
    SysFreeString(text);
    return result;
  };
  LONG fuzzy = 1;
  EXPECT_EQ(session->AddExpertValue(CComBSTR(u"TITEL"), CComBSTR(u"="), CComBSTR(u"Wahl"), 0), S_OK);
  EXPECT_EQ(session->AddExpertValue(CComBSTR(u"BRANCHE"), CComBSTR(u"="), nullptr, 1), S_OK); // empty: left out
  EXPECT_EQ(serverTerm(u"Bahn", fuzzy), u"Bahn* UND TITEL=Wahl");
  EXPECT_EQ(fuzzy, 0); // the fuzzy flag is in the term now

  // The items chosen for a phrase fold into the term; a phrase's items in their order.
  EXPECT_EQ(session->AddPhraseInputItems(CComBSTR(u"Bahn"), CComBSTR(u"Zug")), S_OK);
  EXPECT_EQ(session->AddPhraseInputItems(CComBSTR(u"Bahn"), CComBSTR(u"Deutsche Bahn")), S_OK);
  EXPECT_EQ(serverTerm(u"Bahn", fuzzy), u"(Bahn ODER Zug ODER \"Deutsche Bahn\") UND TITEL=Wahl");

  // When the fold fails, the expert term stands and the failure is reported once.
  EXPECT_EQ(session->ClearExpertValues(), S_OK);
  EXPECT_EQ(session->AddPhraseInputItems(CComBSTR(u"Bahn"), CComBSTR(std::u16string_view(std::u16string(20000, u'x')))), S_OK);
  const std::size_t before = Errors().size();
  EXPECT_EQ(serverTerm(u"Bahn", fuzzy), u"Bahn");
  ASSERT_EQ(Errors().size(), before + 1);
  EXPECT_NE(Errors().back().find(u"Der Suchbegriff ist zu lang."), std::u16string::npos); // the server's own text

  // Cleared: one call, the term alone.
  EXPECT_EQ(session->ClearPhraseInputItems(), S_OK);
  EXPECT_EQ(serverTerm(u"Wetter", fuzzy), u"Wetter");
  BSTR none = nullptr;
  EXPECT_EQ(session->GetServerSuchbegriff(&none, nullptr), E_POINTER);
  EXPECT_EQ(session->GetServerSuchbegriff(nullptr, &fuzzy), E_POINTER);
}

// --- research ids of other users ------------------------------------------------------------

TEST_F(CrossSessionTest, AResearchIdTheUserDoesNotOwnIsRefused) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  // Another user's research sessions: ids of that user's server session only.
  zavtest::CTestClient other(server);
  ASSERT_EQ(other.Login("soon", "bald").code, 0);
  WORD foreign = 0;
  for (int i = 0; i < 5; ++i) {
    zav::wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(other.reche.r_CreateRechercheCrossRe(other.session, u"", &foreign, &status), 0);
  }
  USHORT own = 0;
  session->get_m_RechercheId(&own);
  ASSERT_GT(foreign, own);
  Core(session).m_RechercheId = foreign;

  const std::size_t before = Errors().size();
  EXPECT_FALSE(Search(session, Template(session, u"Bahn")));
  auto von = Relative(u"BEGIN");
  auto bis = Relative(u"JETZT");
  EXPECT_EQ(session->LoadSynRelData(CComBSTR(u"Bahn"), 1, 0, von, bis), S_OK);
  LONG phrases = -1;
  session->get_m_NrOfSuchbegriffPhrases(&phrases);
  EXPECT_EQ(phrases, 0);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), before + 2);
  // Nor may the other user search by this user's stored templates.
  zav::wire::_CErrorStatus* status = nullptr;
  DWORD count = 0;
  zav::wire::_CSuchzeit* period = nullptr;
  WORD polling = 0;
  ASSERT_EQ(other.reche.r_DoRechercheExtSV(other.session, foreign, u"Meine Bahn", u"demo", 1, u"", 0, 1, &count,
                                           &period, &polling, &status),
            0);
  ASSERT_NE(status, nullptr);
  EXPECT_NE(zav::server::Utf8(status->Text1).find("keinen Zugriff"), std::string::npos);
  EXPECT_NE(errors[before].find(u"ist auf dem Server nicht bekannt"), std::u16string::npos);
  EXPECT_NE(errors[before + 1].find(u"ist auf dem Server nicht bekannt"), std::u16string::npos);
}

TEST_F(CrossSessionTest, RepairGivesTheSessionANewServerSession) {
  CComPtr<IZavRechercheCross> session = Create();
  ASSERT_TRUE(session);
  USHORT before = 0;
  session->get_m_RechercheId(&before);
  signIn.sink->dual.clear();
  ASSERT_TRUE(Core(session).RepairSession());
  USHORT after = 0;
  session->get_m_RechercheId(&after);
  EXPECT_NE(after, 0);
  EXPECT_NE(after, before);
  EXPECT_TRUE(signIn.Saw(u"Information 0 Repariere Alle Quellen"));
  EXPECT_TRUE(signIn.Saw(u"Information 100 Alle Quellen repariert"));
  // Without any of the three products nothing is repaired and nothing announced.
  for (auto right : {kAgenturen, kZeitungen, kFirmen}) connection().m_Permission[right] = 0;
  signIn.sink->dual.clear();
  EXPECT_FALSE(Core(session).RepairSession());
  EXPECT_FALSE(signIn.Saw(u"Information"));
}

} // namespace
