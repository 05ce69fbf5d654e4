// The field-group, event-date and monitoring sessions of a signed-in
// connection against zavserver over loopback: created (or loaded) by the
// connection, a search with its hit count and first block, the next search
// on a clone, the end on the server, the repair, and a second user who
// cannot use the first one's server sessions.
#include "../signin/SignInTestSupport.h"
#include "../templates/TemplateTestSupport.h"
#include "SearchSessionTestSupport.h"

#include "middleware/interfaces/IZavExpertenTyp.h"
#include "middleware/interfaces/SearchRun.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/search/RechercheFieldGroups.h"
#include "middleware/search/RechercheNevo.h"
#include "middleware/search/RechercheTermin.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"
#include "server/monitoring/MonitoringStore.h"
#include "server/monitoring/StationService.h"

#include <chrono>
#include <thread>

namespace {

using namespace templatetest;
using searchtest::Hits;
using searchtest::Results;

// The corpus spreads over January 2026; the monitoring inbox keeps the last days before "now".
constexpr std::int64_t kEndOfCorpus = 1769817600; // 2026-01-31 00:00 UTC

class SessionKindsTest : public ::testing::Test {
 protected:
  SessionKindsTest() {
    server.Core().SetClock([] { return kEndOfCorpus; });
    EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  }

  CZavConnection& connection() { return *signIn.connection; }

  std::vector<std::u16string> Informations() { return searchtest::InformationLines(signIn); }

  // A repair opens a new server session between its two notices; without the right nothing happens.
  void ExpectRepair(CRechercheCore& core, PermissionFlag right, const char16_t* start, const char16_t* end) {
    const USHORT before = core.RechercheId();
    connection().m_Permission[right] = 0;
    signIn.sink->dual.clear();
    EXPECT_FALSE(core.RepairSession());
    EXPECT_TRUE(Informations().empty());
    connection().m_Permission[right] = 1;
    EXPECT_TRUE(core.RepairSession());
    EXPECT_NE(core.RechercheId(), before);
    EXPECT_EQ(Informations(), (std::vector<std::u16string>{std::u16string(u"Information 0 ") + start,
                                                           std::u16string(u"Information 100 ") + end}));
  }

  static CSucheCore* Result(IZavSuche* suche) { return SucheOf(suche); }

  // Whether the server was asked to end the search of that server session.
  bool CancelAsked(USHORT searchId) {
    const auto user = server.Core().Sessions().FindByUser("demo", server.Core().Now());
    if (!user) return false;
    std::lock_guard lock(user->mutex);
    const auto it = user->searches.find(searchId);
    return it != user->searches.end() && it->second.searchCancel->load();
  }

  // The field's values with their counts.
  static std::map<std::u16string, LONG> Values(IZavRechercheFieldGroups* session, const char16_t* field) {
    std::map<std::u16string, LONG> values;
    LONG fields = 0;
    session->get_m_NrOfDynamicDBEntries(&fields);
    for (LONG i = 0; i < fields; ++i) {
      CComPtr<IZavDBEntry> entry;
      EXPECT_EQ(session->get_m_DynamicDBEntry(i, &entry), S_OK);
      auto* e = dynamic_cast<CDBEntry*>(entry.get());
      if (e->m_Name != field) continue;
      for (const auto& v : e->m_Wert) values[v->m_Value.str()] = v->m_Anzahl;
    }
    return values;
  }

  // Room for two held searches beside the calls that go on meanwhile.
  zavtest::CTestServer server{false, [](zav::server::ServerOptions& options) { options.limits.threads = 4; }};
  signintest::CSignIn signIn{server};
};

TEST_F(SessionKindsTest, FieldGroupSearchesCountTheValuesOfTheMessagesFields) {
  signIn.sink->dual.clear();
  CComPtr<IZavRechercheFieldGroups> session;
  ASSERT_EQ(connection().CreateRechercheFieldGroups(CComBSTR(u"4711"), &session), S_OK);
  ASSERT_TRUE(session);
  EXPECT_EQ(Informations().back(), u"Information 0 ");
  // The cross family's topic tree, favourites and template names came with the creation.
  EXPECT_EQ(server.Core().Counters().Calls("r_GetSuchvorlageNamen"), 2);
  for (auto tree : {&IZavRecherche::get_m_Favorit, &IZavRecherche::get_m_Thema}) {
    CComPtr<IZavThema> topic;
    EXPECT_EQ((session.get()->*tree)(&topic), S_OK);
    EXPECT_TRUE(topic);
  }
  CComPtr<IZavRechercheFieldGroups> found;
  EXPECT_EQ(connection().GetRechercheFieldGroups(0, &found), S_OK);
  EXPECT_EQ(found.get(), session.get());

  LONG names = 0;
  EXPECT_EQ(session->get_m_NrOfNames(&names), S_OK);
  ASSERT_EQ(names, 2);
  BSTR name = nullptr;
  EXPECT_EQ(session->get_m_Name(0, &name), S_OK);
  EXPECT_EQ(CString(name), u"Meldungen");
  SysFreeString(name);
  for (LONG outside : {-1, 2}) {
    name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(session->get_m_Name(outside, &name), S_FALSE);
    EXPECT_EQ(name, nullptr);
  }

  CComPtr<IZavSuche> first;
  ASSERT_EQ(session->DoSuche(CComBSTR(u""), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &first), S_OK);
  ASSERT_TRUE(first);
  const LONG all = Hits(first);
  ASSERT_GT(all, 0);
  const std::vector<CString> firstHit = HitFields(first, 0);
  EXPECT_EQ(firstHit[0].Left(6), u"TITEL=");
  auto sources = Values(session, u"QUELLE");
  ASSERT_GT(sources.size(), 1u);
  LONG sum = 0;
  for (const auto& [code, count] : sources) sum += count;
  EXPECT_EQ(sum, all);
  // A source other than the first hit's, so the restricted search's first hit differs.
  auto chosen = sources.begin();
  if (std::find(firstHit.begin(), firstHit.end(), CString(u"QUELLE=") + CString(chosen->first.c_str())) !=
      firstHit.end())
    ++chosen;
  const auto [source, sourceHits] = *chosen;

  // Restricting one field: the same result object, the field's values marked
  // as the condition, an expert value of a value the field lacks not sent.
  session->AddExpertValue(CComBSTR(u"QUELLE"), CComBSTR(u"="), CComBSTR(source.c_str()), 0);
  session->AddExpertValue(CComBSTR(u"RESSORT"), CComBSTR(u"="), CComBSTR(u"KEINRESSORT"), 0);
  CComPtr<IZavSuche> second;
  ASSERT_EQ(session->DoSuche(CComBSTR(u""), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &second), S_OK);
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(Hits(second), sourceHits);
  const std::vector<CString> restrictedHit = HitFields(second, 0);
  EXPECT_NE(std::find(restrictedHit.begin(), restrictedHit.end(), CString(u"QUELLE=") + CString(source.c_str())),
            restrictedHit.end())
      << "the hits are those of the new search";
  for (const auto& [code, count] : Values(session, u"QUELLE")) EXPECT_EQ(count, -1);
  LONG sections = 0;
  for (const auto& [code, count] : Values(session, u"RESSORT")) sections += count;
  EXPECT_EQ(sections, sourceHits);
  CComPtr<IZavDBEntry> none;
  EXPECT_EQ(session->get_m_DynamicDBEntry(-1, &none), E_FAIL);

  // A field the server does not know is refused by it: no result, the old one stays.
  session->ClearExpertValues();
  session->AddExpertValue(CComBSTR(u"UMSATZ"), CComBSTR(u">"), CComBSTR(u"5"), 0);
  CComPtr<IZavSuche> refused;
  EXPECT_EQ(session->DoSuche(CComBSTR(u""), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &refused), S_OK);
  EXPECT_FALSE(refused);

  // After FreeSuche the next search gets a result of its own; another group name starts empty.
  session->ClearExpertValues();
  EXPECT_EQ(session->FreeSuche(), S_OK);
  CComPtr<IZavSuche> third;
  EXPECT_EQ(session->DoSuche(CComBSTR(u"Meldungen"), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &third), S_OK);
  ASSERT_TRUE(third);
  EXPECT_NE(third.get(), first.get());
  EXPECT_EQ(Hits(third), all);
  EXPECT_EQ(session->DoSuche(CComBSTR(u"Meldungen"), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, nullptr),
            E_POINTER);

  auto* core = dynamic_cast<CRechercheFieldGroups*>(session.get());
  CComPtr<CComObject<CRechercheFieldGroups>> clone;
  ASSERT_EQ(core->Clone(77, clone), S_OK);
  EXPECT_EQ(clone->RechercheId(), 77);
  EXPECT_TRUE(clone->m_DynamicDBEntries.empty());
  EXPECT_FALSE(clone->m_NamesLoaded);
  clone->SetDestroyOnServer(false);

  ExpectRepair(*core, kFieldGroups, u"Repariere UVO FieldGroups", u"UVO FieldGroups repariert");

  ErrorLevel level = Abort;
  EXPECT_EQ(session->Destroy(&level), S_OK);
  EXPECT_EQ(level, None);
  CComPtr<IZavSuche> afterEnd;
  EXPECT_EQ(session->DoSuche(CComBSTR(u""), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &afterEnd), S_OK);
  EXPECT_FALSE(afterEnd) << "the server knows the id no more";
  session->FreeSuche();
}

// The message form: its fields carry the type codes of a range, a text and a
// choice, and the server takes exactly the comparisons those rows send.
TEST_F(SessionKindsTest, TheMessageFormTakesARangeATitleAndAChoiceOfAgencies) {
  CComPtr<IZavExpertenTyp> list;
  ASSERT_EQ(connection().CalculateFields(nullptr, CComBSTR(u"Meldungsformular"), &list), S_OK);
  ASSERT_TRUE(list);
  std::map<std::u16string, LONG> firstType;
  std::vector<std::u16string> agencies;
  LONG count = 0;
  list->get_m_NrOfDBFelder(&count);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavDBEntry> field;
    ASSERT_EQ(list->get_m_DBFeld(i, &field), S_OK);
    CComBSTR code;
    field->get_m_Kuerzel(&code);
    LONG type = -1;
    field->get_m_Typ(0, &type);
    firstType[std::u16string(code.view())] = type;
    LONG values = 0;
    field->get_m_NrOfWerte(&values);
    for (LONG j = 0; j < values; ++j) {
      CComPtr<IZavDBEntry> value;
      field->get_m_Wert(j, &value);
      CComBSTR agency;
      value->get_m_Kuerzel(&agency);
      agencies.emplace_back(agency.view());
    }
  }
  EXPECT_EQ(firstType, (std::map<std::u16string, LONG>{{u"DATUM", 1}, {u"QUELLE", 6}, {u"TITEL", 4}}));
  ASSERT_GT(agencies.size(), 1u);

  CComPtr<IZavRechercheFieldGroups> session;
  ASSERT_EQ(connection().CreateRechercheFieldGroups(CComBSTR(u"4711"), &session), S_OK);
  auto search = [&](std::initializer_list<std::array<const char16_t*, 3>> conditions) -> LONG {
    session->ClearExpertValues();
    for (const auto& [field, op, value] : conditions)
      session->AddExpertValue(CComBSTR(field), CComBSTR(op), CComBSTR(value), 0);
    CComPtr<IZavSuche> found;
    EXPECT_EQ(session->DoSuche(CComBSTR(u"Meldungsformular"), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &found),
              S_OK);
    return found ? Hits(found) : -1;
  };
  const LONG all = search({});
  ASSERT_GT(all, 2);
  LONG dynamic = -1;
  session->get_m_NrOfDynamicDBEntries(&dynamic);
  EXPECT_EQ(dynamic, 0) << "the form's choices are its fields' own lists, sent as the rows write them";
  std::vector<std::pair<std::u16string, LONG>> found;
  for (const std::u16string& agency : agencies)
    if (const LONG hits = search({{u"QUELLE", u"=", agency.c_str()}}); hits > 0) found.emplace_back(agency, hits);
  ASSERT_GT(found.size(), 1u);
  const auto first = found[0], second = found[1];
  EXPECT_LT(first.second + second.second, all);

  // The store's thirty days in two halves.
  const CString firstHalf = CString::FromUtf8(zavtest::DayFromToday(-40) + "|" + zavtest::DayFromToday(-15));
  const CString secondHalf = CString::FromUtf8(zavtest::DayFromToday(-14) + "|");
  const LONG early = search({{u"DATUM", u"RANGE", firstHalf.c_str()}});
  const LONG late = search({{u"DATUM", u"RANGE", secondHalf.c_str()}});
  EXPECT_EQ(early + late, all);
  EXPECT_GT(early, 0);
  EXPECT_GT(late, 0);
  const std::u16string both = first.first + u"|" + second.first;
  EXPECT_EQ(search({{u"QUELLE", u"CHOICE", both.c_str()}}), first.second + second.second);
  EXPECT_EQ(search({{u"QUELLE", u"CHOICE", first.first.c_str()}, {u"DATUM", u"RANGE", firstHalf.c_str()}}),
            search({{u"DATUM", u"RANGE", firstHalf.c_str()}, {u"QUELLE", u"=", first.first.c_str()}}));
  // The title's words narrow like the term's; quotes and brackets are only separators.
  EXPECT_EQ(search({{u"TITEL", u"=", u"Bahn"}}), all);
  EXPECT_EQ(search({{u"TITEL", u"=", u"\"Bahn) OR (xyzzyabsent"}}), 0);

  // Refused: a comparison a field does not take, a date of another form, a
  // field of another group, too many conditions; each with the server's reason.
  for (const auto& refused : std::vector<std::array<const char16_t*, 3>>{{u"DATUM", u"=", u"20260101"},
                                                                         {u"DATUM", u"RANGE", u"1.1.2026|"},
                                                                         {u"DATUM", u"RANGE", u"20260101|20260102|1"},
                                                                         {u"QUELLE", u">", u"DPA"},
                                                                         {u"TITEL", u"CHOICE", u"Bahn"},
                                                                         {u"RESSORT", u"=", u"POL"}}) {
    signIn.sink->dual.clear();
    EXPECT_EQ(search({refused}), -1) << CString(refused[0]).ToUtf8() << " " << CString(refused[1]).ToUtf8();
  }
  session->ClearExpertValues();
  for (int i = 0; i < 65; ++i) session->AddExpertValue(CComBSTR(u"QUELLE"), CComBSTR(u"="), CComBSTR(u"DPA"), 0);
  CComPtr<IZavSuche> tooMany;
  EXPECT_EQ(session->DoSuche(CComBSTR(u"Meldungsformular"), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &tooMany),
            S_OK);
  EXPECT_FALSE(tooMany);
  session->FreeSuche();
}

TEST_F(SessionKindsTest, EventDateSearchesTheCalendarAndRunsAgainOnAClone) {
  signIn.sink->dual.clear();
  CComPtr<IZavRechercheTermin> session;
  ASSERT_EQ(connection().CreateRechercheTermin(CComBSTR(u"4711"), &session), S_OK);
  ASSERT_TRUE(session);
  // After the value lists' own notices: the template names once the session
  // was handed out, the value lists' files last.
  const auto informations = Informations();
  ASSERT_GE(informations.size(), 5u);
  EXPECT_EQ(informations.front(), u"Information 10 Erzeuge Rechercheobjekt");
  EXPECT_EQ(std::vector<std::u16string>(informations.end() - 4, informations.end()),
            (std::vector<std::u16string>{u"Information 80 Hole Suchvorlagen und Favoriten",
                                         u"Information 90 Suchvorlagen geholt", u"Information 90 Speichere Wertelisten",
                                         u"Information 0 "}));
  EXPECT_EQ(server.Core().Counters().Calls("r_GetSuchvorlageNamen"), 1);
  CComPtr<IZavThema> noFavourites;
  EXPECT_EQ(session->get_m_Favorit(&noFavourites), S_OK);
  EXPECT_FALSE(noFavourites);
  LONG calendars = 0;
  EXPECT_EQ(session->get_m_NrOfQuellen(&calendars), S_OK);
  EXPECT_GT(calendars, 0);

  CComPtr<IZavSuchvorlageTermin> t;
  ASSERT_EQ(session->MakeSuchvorlage(&t), S_OK);
  auto* vorlage = dynamic_cast<CSuchvorlageTermin*>(t.get());
  vorlage->m_Suchbegriff = u"Konzert";
  vorlage->putref_m_SuchzeitVon(Relative(u"BEGIN"));
  vorlage->putref_m_SuchzeitBis(Relative(u"JETZT"));

  USHORT errorPos = 0;
  CComPtr<IZavSuche> first;
  ASSERT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &first), S_OK);
  ASSERT_TRUE(first);
  ASSERT_GT(Hits(first), 0);
  const std::vector<CString> hit = HitFields(first, 0);
  ASSERT_FALSE(hit.empty());
  EXPECT_NE(hit[0].Find(u"onzert"), -1);
  EXPECT_NE(std::find(hit.begin(), hit.end(), CString(u"RESSORT=KON")), hit.end());
  {
    // An event date has its number, as a message has.
    CComPtr<IZavTreffer> event;
    ASSERT_EQ(first->get_m_Treffer(0, 0, &event), S_OK);
    CComBSTR number, key;
    ASSERT_EQ(event->get_m_Meldungsnummer(&number), S_OK);
    ASSERT_EQ(event->get_m_MeldungsKey(&key), S_OK);
    EXPECT_GT(number.Length(), 0u);
    EXPECT_EQ(CString(zav::com::BstrView(number)), CString(zav::com::BstrView(key)));
    // Its text is read as a message's: the title and what the calendar says of it, no refusal.
    CComBSTR text;
    ASSERT_EQ(event->get_m_Text(&text), S_OK);
    const CString shown(zav::com::BstrView(text));
    EXPECT_NE(shown.Find(u"onzert"), -1) << shown.ToUtf8();
    EXPECT_EQ(server.Core().Counters().Calls("r_GetMeldung"), 1);
  }
  EXPECT_TRUE(HasPeriod(Result(first)));

  USHORT id = 0;
  session->get_m_RechercheId(&id);
  CComPtr<IZavSuche> second;
  ASSERT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &second), S_OK);
  ASSERT_TRUE(second);
  EXPECT_EQ(Hits(second), Hits(first));
  ASSERT_EQ(connection().m_TerminRecherchen.size(), 2u);
  auto* clone = dynamic_cast<CRechercheTermin*>(connection().m_TerminRecherchen[1].get());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->RechercheId(), id);
  EXPECT_EQ(Results(session), 2);
  EXPECT_EQ(Results(clone), 2);
  CComPtr<IZavRechercheTermin> found;
  EXPECT_EQ(connection().GetRechercheTermin(2, &found), S_OK);
  EXPECT_FALSE(found);

  // The display request of the kind: the terms of the template's query.
  CComPtr<IZavDisplay> display;
  EXPECT_EQ(session->DoDisplay(t, &errorPos, &display), S_OK);
  EXPECT_TRUE(display);
  EXPECT_EQ(server.Core().Counters().Calls("r_DoDisplayTermin"), 1);

  // Without a template nothing is sent; the event kind offers no follow-up session.
  CComPtr<IZavSuche> none;
  EXPECT_EQ(session->DoSuche(nullptr, TitleOnly, Time, RTNormal, 0, &errorPos, &none), S_OK);
  EXPECT_FALSE(none);
  IZavRecherche* follow = nullptr;
  EXPECT_EQ(clone->MakeCrossRecherche(1, &follow), S_OK);
  EXPECT_EQ(follow, nullptr);
  EXPECT_EQ(clone->MakeCrossRecherche(1, nullptr), E_POINTER);

  // A changed cost centre makes even the first run of a new session a clone.
  CComPtr<IZavRechercheTermin> other;
  ASSERT_EQ(connection().CreateRechercheTermin(CComBSTR(u"4711"), &other), S_OK);
  other->put_m_Kostenstelle(CComBSTR(u"0815"));
  CComPtr<IZavSuche> onClone;
  ASSERT_EQ(other->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &onClone), S_OK);
  ASSERT_TRUE(onClone);
  EXPECT_EQ(dynamic_cast<CRechercheTermin*>(other.get())->Suche(), nullptr);
  EXPECT_EQ(connection().m_TerminRecherchen.size(), 4u);

  // A stored template runs by its name in the session itself, whose result it replaces.
  vorlage->GetInfo()->m_Name = u"Konzerte";
  ErrorLevel saved = Abort;
  ASSERT_EQ(t->Save(0, &saved), S_OK);
  ASSERT_EQ(saved, None);
  CComPtr<IZavSuche> stored;
  errorPos = 7;
  ASSERT_EQ(session->DoSucheExtSV(CComBSTR(u"Konzerte"), TitleOnly, Time, RTNormal, 0, &errorPos, &stored), S_OK);
  ASSERT_TRUE(stored);
  EXPECT_EQ(errorPos, 7) << "left unwritten";
  EXPECT_EQ(Hits(stored), Hits(first));
  EXPECT_EQ(dynamic_cast<CRechercheTermin*>(session.get())->Suche(), Result(stored));
  EXPECT_EQ(Results(session), 2) << "no result template for an external run";
  CComPtr<IZavSuche> unknown;
  EXPECT_EQ(session->DoSucheExtSV(CComBSTR(u"Gibt es nicht"), TitleOnly, Time, RTNormal, 0, &errorPos, &unknown),
            S_OK);
  EXPECT_FALSE(unknown);
  EXPECT_EQ(session->DoSucheExtSV(CComBSTR(u"Konzerte"), TitleOnly, Time, RTNormal, 0, &errorPos, nullptr),
            E_POINTER);

  ExpectRepair(*dynamic_cast<CRechercheTermin*>(session.get()), kTermine, u"Repariere Termine", u"Termine repariert");

  // A further search runs in a clone of its own, held here on the server: a
  // cancel meanwhile goes to the clone's server session, not the spent one.
  const auto* core = dynamic_cast<const CRechercheCore*>(static_cast<IZavRechercheTermin*>(session));
  ASSERT_NE(core, nullptr);
  const USHORT own = core->RechercheId();
  EXPECT_EQ(core->RunningServerRechercheId(), own);
  server.Core().Faults().Set({zav::server::FaultKind::Hold, "r_DoRechercheTermin", 0, "", 0, 0});
  CComPtr<IZavSuche> held;
  std::thread running([&] { session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &held); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (core->RunningServerRechercheId() == own && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const USHORT runningIn = core->RunningServerRechercheId();
  EXPECT_NE(runningIn, own) << "the search runs in a clone's server session";
  const auto cancels = server.Core().Counters().Calls("r_Cancel");
  EXPECT_EQ(connection().CancelRecherche(session), S_OK);
  EXPECT_EQ(server.Core().Counters().Calls("r_Cancel"), cancels + 1);
  server.Core().Faults().Clear();
  running.join();
  EXPECT_EQ(core->RunningServerRechercheId(), own) << "once it has ended, the session's own again";
}

// Two searches of one shared session run at once, each in a clone of its
// own (as the windows beside a hit and a follow-up search do): the cancel of
// one caller's run reaches that run's server session, never the other search's.
TEST_F(SessionKindsTest, ACallersCancelEndsItsOwnRunNotAnotherSearchOfTheSession) {
  using searchtest::TemplateOf;
  CComPtr<IZavRechercheCross> session;
  ASSERT_EQ(connection().CreateRechercheCross(CComBSTR(u""), &session), S_OK);
  auto makeTemplate = [&](const char16_t* term) {
    return TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(session, term);
  };
  // A result held spends the session's own server session: later runs go on clones.
  const CComPtr<IZavSuche> spent = searchtest::SearchWith(session.get(), makeTemplate(u"Bahn").get());
  ASSERT_TRUE(spent);
  USHORT own = 0;
  session->get_m_RechercheId(&own);

  auto cancelAsked = [&](USHORT searchId) { return CancelAsked(searchId); };
  const auto heldBefore = server.Core().Counters().Calls("held:r_DoRechercheCrossRe");
  auto heldAtServer = [&](CSearchRun& run, std::int64_t held) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((run.ServerRechercheId() == 0 ||
            server.Core().Counters().Calls("held:r_DoRechercheCrossRe") < heldBefore + held) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return run.ServerRechercheId() != 0;
  };
  server.Core().Faults().Set({zav::server::FaultKind::Hold, "r_DoRechercheCrossRe", 0, "", 0, 0});
  CSearchRun mine, other;
  CComPtr<IZavSuche> mineFound, otherFound;
  // This caller's similarity search, on the client of parallel searches.
  std::thread first([&, vorlage = makeTemplate(u"")] {
    const CSearchRun::Scope recorded(mine);
    session->DoSucheSimilar(nullptr, CComBSTR(u"Die Bahn erh\u00F6ht die Preise."), vorlage, TitleOnly, 1, &mineFound);
  });
  const bool mineHeld = heldAtServer(mine, 1);
  // A follow-up search of the same session, started last: a cancel of "the
  // session's search" would name it.
  std::thread second([&, vorlage = makeTemplate(u"Streik")] {
    const CSearchRun::Scope recorded(other);
    USHORT position = 0;
    session->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &position, &otherFound);
  });
  const bool otherHeld = heldAtServer(other, 2);
  const USHORT mineId = mine.ServerRechercheId(), otherId = other.ServerRechercheId();
  const auto cancels = server.Core().Counters().Calls("r_Cancel");
  EXPECT_EQ(connection().CancelServerRecherche(mineId), S_OK);
  EXPECT_EQ(connection().CancelServerRecherche(0), S_OK) << "names none";
  const bool mineCancelled = cancelAsked(mineId), otherCancelled = cancelAsked(otherId);
  const auto cancelsSent = server.Core().Counters().Calls("r_Cancel") - cancels;
  server.Core().Faults().Clear();
  first.join();
  second.join();

  ASSERT_TRUE(mineHeld && otherHeld);
  EXPECT_NE(mineId, own) << "each runs in a clone's server session";
  EXPECT_NE(otherId, own);
  EXPECT_NE(mineId, otherId);
  EXPECT_EQ(cancelsSent, 1);
  EXPECT_TRUE(mineCancelled);
  EXPECT_FALSE(otherCancelled) << "the other search of the session runs on";
  EXPECT_TRUE(otherFound);
  EXPECT_EQ(mine.ServerRechercheId(), 0) << "once back, the run names no session";
  EXPECT_EQ(other.ServerRechercheId(), 0);
}

// A cross template of the term up to a date beyond the demo corpus, which the
// server's clock here lies before.
CComPtr<IZavSuchvorlageCross> AllTimeCross(IZavRechercheCross* session, const char16_t* term) {
  auto t = searchtest::TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(session, term);
  dynamic_cast<CSuchvorlageCross*>(t.get())->putref_m_SuchzeitBis(Absolute(2100, 1, 1));
  return t;
}

// The first searches of a fresh session, started at once (the windows beside
// a hit are all handed the first opened hit together): its own server session
// is one search's at a time, so the other runs on a clone, each run names the
// session its call goes to, and a cancel of one ends that one only. Each
// finds what it finds alone.
TEST_F(SessionKindsTest, TwoFirstSearchesOfAFreshSessionRunInServerSessionsOfTheirOwn) {
  const CComBSTR similarText(u"Die Bahn erh\u00F6ht die Preise.");
  auto makeTemplate = [](IZavRechercheCross* session, const char16_t* term) {
    return AllTimeCross(session, term);
  };
  auto similar = [&](IZavRechercheCross* session, CComPtr<IZavSuche>& found) {
    session->DoSucheSimilar(nullptr, similarText, makeTemplate(session, u""), TitleOnly, 1, &found);
  };
  auto plain = [&](IZavRechercheCross* session, CComPtr<IZavSuche>& found) {
    USHORT position = 0;
    session->DoSuche(makeTemplate(session, u"Streik"), TitleOnly, Time, RTNormal, 0, &position, &found);
  };
  // What each search finds alone, in a session of its own: its count and first hit.
  auto alone = [&](auto&& search) {
    CComPtr<IZavRechercheCross> session;
    EXPECT_EQ(connection().CreateRechercheCross(CComBSTR(u""), &session), S_OK);
    CComPtr<IZavSuche> found;
    search(session.get(), found);
    EXPECT_TRUE(found);
    return found ? std::pair(Hits(found), HitFields(found, 0)) : std::pair(LONG{-1}, std::vector<CString>{});
  };
  const auto similarAlone = alone(similar), plainAlone = alone(plain);
  ASSERT_GT(similarAlone.first, 0);
  ASSERT_GT(plainAlone.first, 0);

  auto cancelAsked = [&](USHORT searchId) { return CancelAsked(searchId); };
  for (const bool cancelFirst : {true, false}) {
    SCOPED_TRACE(cancelFirst ? "the first cancelled" : "neither cancelled");
    CComPtr<IZavRechercheCross> session;
    ASSERT_EQ(connection().CreateRechercheCross(CComBSTR(u""), &session), S_OK);
    USHORT own = 0;
    session->get_m_RechercheId(&own);
    const auto heldBefore = server.Core().Counters().Calls("held:r_DoRechercheCrossRe");
    auto heldAtServer = [&](CSearchRun& run, std::int64_t held) {
      return signintest::WaitFor(
          [&] {
            return run.ServerRechercheId() != 0 &&
                   server.Core().Counters().Calls("held:r_DoRechercheCrossRe") >= heldBefore + held;
          },
          std::chrono::seconds(30));
    };
    server.Core().Faults().Set({zav::server::FaultKind::Hold, "r_DoRechercheCrossRe", 0, "", 0, 0});
    CSearchRun first, second;
    CComPtr<IZavSuche> firstFound, secondFound;
    // The first, on the client of parallel searches, is held at the server
    // before the second starts on the main client.
    std::thread firstThread([&] {
      const CSearchRun::Scope recorded(first);
      similar(session.get(), firstFound);
    });
    const bool firstHeld = heldAtServer(first, 1);
    std::thread secondThread([&] {
      const CSearchRun::Scope recorded(second);
      plain(session.get(), secondFound);
    });
    const bool secondHeld = heldAtServer(second, 2);
    const USHORT firstId = first.ServerRechercheId(), secondId = second.ServerRechercheId();
    if (cancelFirst) {
      EXPECT_EQ(connection().CancelServerRecherche(firstId), S_OK);
    }
    const bool firstCancelled = cancelAsked(firstId), secondCancelled = cancelAsked(secondId);
    server.Core().Faults().Clear();
    firstThread.join();
    secondThread.join();

    ASSERT_TRUE(firstHeld && secondHeld);
    EXPECT_EQ(firstId, own) << "the first takes the session's own server session";
    EXPECT_NE(secondId, own) << "the second runs on a clone";
    EXPECT_NE(secondId, 0);
    EXPECT_EQ(firstCancelled, cancelFirst);
    EXPECT_FALSE(secondCancelled) << "the other search runs on";
    ASSERT_TRUE(secondFound);
    EXPECT_EQ(std::pair(Hits(secondFound), HitFields(secondFound, 0)), plainAlone);
    // A cancel that comes while the call waits before the server's handler
    // ends nothing there; the first's hits are its own either way.
    ASSERT_TRUE(firstFound);
    EXPECT_EQ(std::pair(Hits(firstFound), HitFields(firstFound, 0)), similarAlone);
    const auto* core = dynamic_cast<const CRechercheCore*>(static_cast<IZavRechercheCross*>(session));
    EXPECT_EQ(core->Suche(), Result(firstFound)) << "the session's own result is the first's";
    EXPECT_EQ(Results(session), 2);
  }
}

// Two similarity searches of one fresh session: the second goes on a clone
// whose server session comes back only after the first has ended. Its
// document still goes to the server as it stands, not read as a query.
TEST_F(SessionKindsTest, EachSimilaritySearchOfASharedSessionSendsItsDocumentAsItStands) {
  const CComBSTR firstText(u"Die Bahn erh\u00F6ht die Preise."), secondText(u"Der Streik bei der Bahn geht weiter.");
  auto similar = [](IZavRechercheCross* session, const CComBSTR& text, LONG parallel, CComPtr<IZavSuche>& found) {
    session->DoSucheSimilar(nullptr, text, AllTimeCross(session, u""), TitleOnly, parallel, &found);
  };
  auto newSession = [&] {
    CComPtr<IZavRechercheCross> session;
    EXPECT_EQ(connection().CreateRechercheCross(CComBSTR(u""), &session), S_OK);
    return session;
  };
  CComPtr<IZavSuche> alone;
  similar(newSession(), secondText, 0, alone);
  ASSERT_TRUE(alone);
  ASSERT_GT(Hits(alone), 0);

  const auto session = newSession();
  auto& calls = server.Core().Counters();
  const auto heldBefore = calls.Calls("held:r_DoRechercheCrossRe");
  const auto createdBefore = calls.Calls("r_CreateRechercheCrossRe");
  server.Core().Faults().Set({zav::server::FaultKind::Hold, "r_DoRechercheCrossRe", 0, "", 0, 0});
  server.Core().Faults().Set({zav::server::FaultKind::Slow, "r_CreateRechercheCrossRe", 0, "", 1500, 0});
  CComPtr<IZavSuche> firstFound, secondFound;
  std::thread first([&] { similar(session, firstText, 1, firstFound); });
  const bool firstHeld = signintest::WaitFor([&] { return calls.Calls("held:r_DoRechercheCrossRe") > heldBefore; });
  std::thread second([&] { similar(session, secondText, 0, secondFound); });
  // The clone's server session is being made: the first may end now.
  const bool cloning = signintest::WaitFor([&] { return calls.Calls("r_CreateRechercheCrossRe") > createdBefore; });
  server.Core().Faults().Clear();
  first.join();
  second.join();
  ASSERT_TRUE(firstHeld && cloning);
  ASSERT_TRUE(firstFound);
  ASSERT_TRUE(secondFound);
  EXPECT_EQ(std::pair(Hits(secondFound), HitFields(secondFound, 0)), std::pair(Hits(alone), HitFields(alone, 0)));
}

// A first search that gave no result leaves the session's own server session
// unspent: the next search runs in it, not on a clone.
TEST_F(SessionKindsTest, AFirstSearchWithoutAResultLeavesTheOwnServerSessionToTheNext) {
  CComPtr<IZavRechercheCross> session;
  ASSERT_EQ(connection().CreateRechercheCross(CComBSTR(u""), &session), S_OK);
  USHORT own = 0;
  session->get_m_RechercheId(&own);
  const auto vorlage = AllTimeCross(session, u"Bahn");
  server.Core().Faults().Set({zav::server::FaultKind::Status, "r_DoRechercheCrossRe", 3, "Fehler"});
  EXPECT_FALSE(searchtest::SearchWith(session.get(), vorlage.get()));
  server.Core().Faults().Clear();
  const auto creations = server.Core().Counters().Calls("r_CreateRechercheCrossRe");
  const CComPtr<IZavSuche> found = searchtest::SearchWith(session.get(), vorlage.get());
  ASSERT_TRUE(found);
  EXPECT_GT(Hits(found), 0);
  EXPECT_EQ(server.Core().Counters().Calls("r_CreateRechercheCrossRe"), creations) << "no clone was made";
  const auto* core = dynamic_cast<const CRechercheCore*>(static_cast<IZavRechercheCross*>(session));
  EXPECT_EQ(core->Suche(), Result(found));
}

TEST_F(SessionKindsTest, MonitoringStoragesLoadOnceAndSearchInTheirStorage) {
  connection().m_Permission[kReceiveNevoAblagen] = 1;
  // What colleagues sent the user (no station admits the user): a few
  // messages of the corpus, some of them of the railway.
  {
    zav::server::CMonitoringStore& stations = server.Server().Monitoring();
    const auto inbox = stations.FixedFolder(zav::server::PersonalStorages("demo"), "INBOX");
    ASSERT_TRUE(inbox);
    std::vector<std::int64_t> railway, other;
    for (std::int64_t n = 1; n <= server.Server().Store().Count() && (railway.size() < 3 || other.size() < 3); ++n)
      if (const auto message = server.Server().Store().Get(n))
        (message->title.find("Bahn") != std::string::npos ? railway : other).push_back(n);
    ASSERT_FALSE(railway.empty());
    railway.resize(std::min<std::size_t>(railway.size(), 3));
    other.resize(std::min<std::size_t>(other.size(), 3));
    railway.insert(railway.end(), other.begin(), other.end());
    stations.AddItems(inbox->id, railway, kEndOfCorpus);
  }
  auto calls = [&](const char* procedure) { return server.Core().Counters().Calls(procedure); };
  LONG count = 0;
  EXPECT_EQ(connection().get_m_NrOfRechercheNevo(nullptr), E_POINTER);
  // A load the server refuses leaves no storages, and the next read tries again.
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_GetUserAblagen:1:Nicht jetzt").value());
  EXPECT_EQ(connection().get_m_NrOfRechercheNevo(&count), S_OK);
  EXPECT_EQ(count, 0);
  server.Core().Faults().Clear();
  EXPECT_EQ(connection().get_m_NrOfRechercheNevo(&count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(connection().get_m_NrOfRechercheNevo(&count), S_OK);
  EXPECT_EQ(calls("r_GetUserAblagen"), 2);
  EXPECT_EQ(calls("r_NevoCleanup"), 2);
  // The storages are polled at the interval the server gave.
  EXPECT_EQ(connection().m_PollEventList.GetIntervalOfType(PollingEventRecherche),
            server.Core().Settings().pollingIntervalSeconds);

  CComPtr<IZavRechercheNevo> inbox;
  ASSERT_EQ(connection().get_m_RechercheNevo(0, &inbox), S_OK);
  ASSERT_TRUE(inbox);
  BSTR name = nullptr;
  inbox->get_m_Name(&name);
  EXPECT_EQ(CString(name), u"Posteingang");
  SysFreeString(name);
  EXPECT_EQ(dynamic_cast<CRechercheNevo*>(inbox.get())->AblageKind(), kInbox);
  CComPtr<IZavSuche> list;
  EXPECT_EQ(inbox->get_m_Suche(&list), S_OK);
  ASSERT_TRUE(list) << "a storage of the login has its list at once";
  const LONG held = Hits(list);
  EXPECT_GT(held, 0);
  EXPECT_EQ(inbox->get_m_Suche(nullptr), E_INVALIDARG);
  CComPtr<IZavRechercheNevo> outside;
  EXPECT_EQ(connection().get_m_RechercheNevo(3, &outside), S_OK);
  EXPECT_FALSE(outside);

  // The session has its list: the search runs on a clone and the list stays.
  USHORT errorPos = 0;
  EXPECT_EQ(inbox->DoSucheNevo(CComBSTR(u"Bahn"), 0, 0, Time, RTNormal, 0, 0, 1, &errorPos, nullptr), E_INVALIDARG);
  CComPtr<IZavSuche> found;
  ASSERT_EQ(inbox->DoSucheNevo(CComBSTR(u"Bahn"), 0, 0, Time, RTNormal, 0, 0, 1, &errorPos, &found), S_OK);
  ASSERT_TRUE(found);
  EXPECT_NE(found.get(), list.get());
  const LONG hits = Hits(found);
  EXPECT_GT(hits, 0);
  EXPECT_LE(hits, held);
  EXPECT_EQ(HitFields(found, 0)[0].Left(6), u"TITEL=");
  CComPtr<IZavSuche> still;
  inbox->get_m_Suche(&still);
  EXPECT_EQ(still.get(), list.get());
  EXPECT_EQ(connection().m_NevoRecherchen.size(), 4u);
  EXPECT_EQ(calls("r_InitUserAblage"), 3) << "each storage was initialised once, at the login, and not again to search";

  // A storage that holds nothing searches nothing; a released list makes the next search a first one.
  CComPtr<IZavRechercheNevo> done;
  ASSERT_EQ(connection().get_m_RechercheNevo(2, &done), S_OK);
  auto* doneCore = dynamic_cast<CRechercheNevo*>(done.get());
  doneCore->ReleaseSuche();
  CComPtr<IZavSuche> empty;
  ASSERT_EQ(done->DoSucheNevo(CComBSTR(u"Bahn"), 0, 0, Time, RTNormal, 0, 0, 1, &errorPos, &empty), S_OK);
  ASSERT_TRUE(empty);
  EXPECT_EQ(Hits(empty), 0);
  EXPECT_EQ(connection().m_NevoRecherchen.size(), 4u);

  // The clone stands in the list with the storage's origin.
  auto* clone = dynamic_cast<CRechercheNevo*>(connection().m_NevoRecherchen[3].get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetName(), u"Posteingang");
  EXPECT_EQ(clone->AblageKind(), kInbox);

  // Loaded again, the storages come back under the ids the server gave them,
  // and the search made in one keeps its hits.
  const USHORT inboxId = dynamic_cast<CRechercheNevo*>(inbox.get())->RechercheId();
  connection().m_NevoAblagenGeladen = false;
  EXPECT_EQ(connection().get_m_NrOfRechercheNevo(&count), S_OK);
  EXPECT_EQ(count, 3);
  CComPtr<IZavRechercheNevo> reloaded;
  ASSERT_EQ(connection().get_m_RechercheNevo(0, &reloaded), S_OK);
  ASSERT_TRUE(reloaded);
  EXPECT_NE(reloaded.get(), inbox.get());
  EXPECT_EQ(dynamic_cast<CRechercheNevo*>(reloaded.get())->RechercheId(), inboxId);
  EXPECT_EQ(HitFields(found, hits - 1).empty(), false);
}

// The monitoring connection's side, as far as its storages' places go.
class NevoPlacesHost : public ISearchSessionHost {
 public:
  explicit NevoPlacesHost(ISearchSessionHost& inner, bool monitoring) : m_inner(inner), m_monitoring(monitoring) {}
  CConnection& Connection() override { return m_inner.Connection(); }
  ITemplateHost& Templates() override { return m_inner.Templates(); }
  CString MetaressortGruppenName() override { return {}; }
  CString ServiceMeldungGruppenName() override { return {}; }
  USHORT PollingIntervalSetting() override { return 180; }
  bool IsNevoConnection() override { return m_monitoring; }

 private:
  ISearchSessionHost& m_inner;
  bool m_monitoring;
};

TEST_F(SessionKindsTest, StoragesKnowTheirPlacesOnlyInTheMonitoringConnectionsList) {
  for (bool monitoring : {true, false}) {
    SCOPED_TRACE(monitoring ? "monitoring connection" : "main connection");
    NevoPlacesHost host(connection().m_SessionHost, monitoring);
    RechercheList places;
    auto make = [&](USHORT id) {
      CComPtr<CComObject<CRechercheNevo>> made;
      EXPECT_EQ(zav::com::MakeObject(made), S_OK);
      NevoAblageRecord record;
      record.ownerList = &places;
      record.rechercheId = id;
      record.host = &host;
      record.createList = false;
      made->Init(record);
      return made;
    };
    auto inbox = make(11);
    auto storage = make(12);
    auto clone = make(13); // a repeated search of the inbox, not listed
    places.push_back(static_cast<IZavSessionNode*>(inbox.get()));
    places.push_back(nullptr); // a storage the server did not send keeps its place
    places.push_back(static_cast<IZavSessionNode*>(storage.get()));
    clone->SetOrigin(inbox.get());

    EXPECT_EQ(clone->RechercheIdAt(0), 11);
    EXPECT_EQ(clone->RechercheIdAt(2), 12);
    for (LONG none : {-1L, 1L, 3L}) EXPECT_EQ(clone->RechercheIdAt(none), -1) << none;
    EXPECT_EQ(storage->OwnIndex(), monitoring ? 2 : -1);
    EXPECT_EQ(clone->OwnIndex(), -1);
    EXPECT_EQ(clone->IsSameOrOrigin(0), monitoring) << "through its origin";
    EXPECT_FALSE(clone->IsSameOrOrigin(2));
    EXPECT_FALSE(clone->IsSameOrOrigin(-1));
    EXPECT_EQ(storage->IsSameOrOrigin(2), monitoring);
    // Each storage leaves its place empty when it goes; the places stay.
    clone->SetOrigin(nullptr);
    inbox = nullptr;
    EXPECT_FALSE(places[0]);
    storage = nullptr;
    EXPECT_EQ(places.size(), 3u);
    EXPECT_FALSE(places[2]);
  }
}

TEST_F(SessionKindsTest, CleanupNeedsTheMonitoringRight) {
  connection().m_Permission[kReceiveNevoAblagen] = 0;
  EXPECT_EQ(connection().Cleanup(3), S_OK);
  EXPECT_EQ(server.Core().Counters().Calls("r_NevoCleanup"), 0);
  connection().m_Permission[kReceiveNevoAblagen] = 1;
  EXPECT_EQ(connection().Cleanup(3), S_OK);
  EXPECT_EQ(server.Core().Counters().Calls("r_NevoCleanup"), 1);
}

TEST_F(SessionKindsTest, AnotherUserCannotUseTheSessionsOfTheFirst) {
  auto users = zav::server::CUserDirectory::Load(server.UsersPath());
  users.Put(zav::server::UserRecord{"zweite", zav::server::HashPassword("anders", 1000), "", "Zweite", "4712", "G"});
  users.Save(server.UsersPath());

  signintest::CSignIn second(server);
  ASSERT_EQ(second.Connect(u"zweite", u"anders").level, None);
  CComPtr<IZavRechercheFieldGroups> theirs;
  ASSERT_EQ(second.connection->CreateRechercheFieldGroups(CComBSTR(u""), &theirs), S_OK);
  ASSERT_TRUE(theirs);

  // The first user's newest search has an id the second user's session has not given out.
  CComPtr<IZavRechercheFieldGroups> mine;
  for (int i = 0; i < 3; ++i) {
    mine.Release();
    ASSERT_EQ(connection().CreateRechercheFieldGroups(CComBSTR(u""), &mine), S_OK);
  }
  ASSERT_TRUE(mine);
  USHORT id = 0;
  mine->get_m_RechercheId(&id);
  CComPtr<IZavRechercheFieldGroups> seen;
  EXPECT_EQ(second.connection->GetRechercheFieldGroups(1, &seen), S_OK);
  EXPECT_FALSE(seen) << "the second user's list holds only their own session";

  // The search ids are the session's own: the second user's calls naming the
  // first user's search are refused, and cannot end it.
  {
    const auto other = server.Core().Sessions().FindByUser("zweite", kEndOfCorpus);
    ASSERT_TRUE(other);
    std::lock_guard lock(other->mutex);
    ASSERT_EQ(other->searches.count(id), 0u);
  }
  auto* borrowed = dynamic_cast<CRechercheFieldGroups*>(theirs.get());
  borrowed->m_RechercheId = id;
  CComPtr<IZavSuche> refused;
  EXPECT_EQ(theirs->DoSuche(CComBSTR(u""), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &refused), S_OK);
  EXPECT_FALSE(refused);
  ErrorLevel level = Abort;
  EXPECT_EQ(theirs->Destroy(&level), S_OK);

  CComPtr<IZavSuche> suche;
  ASSERT_EQ(mine->DoSuche(CComBSTR(u""), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &suche), S_OK);
  ASSERT_TRUE(suche);
  EXPECT_GT(Hits(suche), 0);
  mine->FreeSuche();
}

} // namespace
