// Display requests against zavserver over loopback: the terms a template's
// words find with their hits, fetched in blocks of ANZMELDUNG + 1 terms, for
// each kind's display procedure; failures and the look-up of sources.
#include "SearchSessionFixture.h"

#include "middleware/interfaces/IZavDefinitionAlarm.h"
#include "middleware/search/DisplayCalls.h"
#include "middleware/valuelists/ValueLists.h"

namespace {

using namespace searchtest;

struct DisplayList {
  std::vector<std::u16string> terms;
  std::vector<LONG> counts;
  bool operator==(const DisplayList&) const = default;
};

DisplayList Read(IZavDisplay* display) {
  DisplayList list;
  LONG n = -1;
  EXPECT_EQ(display->get_m_NrOfBegriffe(&n), S_OK);
  for (LONG i = 0; i < n; ++i) {
    CComBSTR term;
    LONG count = -1;
    EXPECT_EQ(display->get_m_Begriff(i, &term), S_OK);
    EXPECT_EQ(display->get_m_Anzahl(i, &count), S_OK);
    list.terms.emplace_back(zav::com::BstrView(term));
    list.counts.push_back(count);
  }
  return list;
}

// m_Begriff outside the list answers S_OK and leaves the output as it was.
bool TermUntouched(IZavDisplay* display, LONG index) {
  BSTR term = SysAllocString(u"x");
  const bool untouched = display->get_m_Begriff(index, &term) == S_OK && std::u16string(zav::com::BstrView(term)) == u"x";
  SysFreeString(term);
  return untouched;
}

class DisplayRequestTest : public CSearchSessionTest {
 protected:
  // A block spans ANZMELDUNG + 1 terms: 3 here.
  DisplayRequestTest() : CSearchSessionTest("[RPC]\nANZMELDUNG=2\n") {}

  CComPtr<IZavDisplay> Display(IZavRechercheAgentur* session, IZavSuchvorlageAgentur* t, USHORT* errorPos = nullptr) {
    CComPtr<IZavDisplay> display;
    USHORT position = 0;
    EXPECT_EQ(session->DoDisplay(t, errorPos ? errorPos : &position, &display), S_OK);
    return display;
  }
};

TEST_F(DisplayRequestTest, TermsArriveInBlocksWithTheirHits) {
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  const std::int64_t before = Calls("r_GetDisplay");
  CComPtr<IZavDisplay> display = Display(session, Template(session, u"B* UND Streik"));
  ASSERT_TRUE(display);
  const DisplayList blocks = Read(display);
  const auto n = static_cast<std::int64_t>(blocks.terms.size());
  ASSERT_GT(n, 7); // several blocks, the last one short or full
  EXPECT_EQ(Calls("r_GetDisplay") - before, (n + 2) / 3);
  // The wildcard's terms in index order, then the plain word with the search's hits.
  EXPECT_TRUE(std::is_sorted(blocks.terms.begin(), blocks.terms.end() - 1));
  EXPECT_EQ(blocks.terms.back(), u"Streik");
  EXPECT_EQ(blocks.counts.back(), Hits(Search(session, Template(session, u"Streik"))));

  // One block with the default size gives the same list: no term lost or doubled at a block's edge.
  connection().m_AnzMeldung = 200;
  CComPtr<IZavRechercheAgentur> other = Create();
  CComPtr<IZavDisplay> whole = Display(other, Template(other, u"B* UND Streik"));
  ASSERT_TRUE(whole);
  EXPECT_EQ(Read(whole), blocks);

  // Out of range: the term stays untouched, the count fails.
  EXPECT_TRUE(TermUntouched(display, static_cast<LONG>(n)));
  LONG count = 7;
  EXPECT_EQ(display->get_m_Anzahl(static_cast<LONG>(n), &count), E_FAIL);
  EXPECT_EQ(display->get_m_Anzahl(-1, &count), E_FAIL);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(display->get_m_Begriff(0, nullptr), E_POINTER);
}

TEST_F(DisplayRequestTest, EachKindAsksItsOwnProcedure) {
  CComPtr<IZavRechercheAgentur> session = Create();
  auto* core = dynamic_cast<CRechercheAgentur*>(session.get());
  const LONG hits = Hits(Search(Create(), Template(session, u"Streik")));
  ITemplateHost* host = &connection().m_TemplateHost;
  auto cross = MakeSuchvorlage<CSuchvorlageCross>(host);
  auto termin = MakeSuchvorlage<CSuchvorlageTermin>(host);
  for (CSuchvorlageCore* t : {static_cast<CSuchvorlageCore*>(cross.get()), static_cast<CSuchvorlageCore*>(termin.get())}) {
    t->m_Suchbegriff = u"Streik";
    t->putref_m_SuchzeitVon(Relative(u"BEGIN"));
    t->putref_m_SuchzeitBis(Relative(u"JETZT"));
  }
  zav::wire::_CSuchvorlageCrossRe crossRecord{};
  zav::wire::_CSuchvorlageTermin terminRecord{};
  const struct {
    const char* procedure;
    DisplayCall call;
  } kinds[] = {{"r_DoDisplayCrossRe", CrossDisplayCall(cross, crossRecord)},
               {"r_DoDisplayTermin", TerminDisplayCall(termin, terminRecord)}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.procedure);
    const std::int64_t before = Calls(kind.procedure);
    CComPtr<IZavDisplay> display;
    USHORT errorPos = 9;
    EXPECT_EQ(core->RunDisplay(kind.call, true, &errorPos, &display), S_OK);
    EXPECT_EQ(Calls(kind.procedure), before + 1);
    ASSERT_TRUE(display);
    EXPECT_EQ(Read(display), (DisplayList{{u"Streik"}, {hits}}));
    EXPECT_EQ(errorPos, 0);
  }
}

TEST_F(DisplayRequestTest, CrossSessionDisplaysThroughItsProcedure) {
  const LONG hits = Hits(Search(Create(), Template(Create(), u"Streik")));
  CComPtr<IZavRechercheCross> cross = CreateCross();
  ASSERT_TRUE(cross);
  const std::int64_t before = Calls("r_DoDisplayCrossRe");
  CComPtr<IZavDisplay> display;
  USHORT errorPos = 9;
  EXPECT_EQ(cross->DoDisplay(TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(cross, u"Streik"),
                             &errorPos, &display),
            S_OK);
  EXPECT_EQ(Calls("r_DoDisplayCrossRe"), before + 1);
  ASSERT_TRUE(display);
  EXPECT_EQ(Read(display), (DisplayList{{u"Streik"}, {hits}}));
  EXPECT_EQ(errorPos, 0);
  // No template: no list.
  CComPtr<IZavDisplay> none;
  EXPECT_EQ(cross->DoDisplay(nullptr, &errorPos, &none), S_OK);
  EXPECT_FALSE(none);
}

TEST_F(DisplayRequestTest, FailuresGiveNoListOrTheBlocksThatArrived) {
  CComPtr<IZavRechercheAgentur> session = Create();
  // No words: an empty list without a block call.
  const std::int64_t blocks = Calls("r_GetDisplay");
  CComPtr<IZavDisplay> empty = Display(session, Template(session, u""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(Read(empty), DisplayList{});
  EXPECT_EQ(Calls("r_GetDisplay"), blocks);
  EXPECT_TRUE(TermUntouched(empty, 0));

  // Missing arguments: S_OK without a list, nothing sent.
  const std::int64_t requests = Calls("r_DoDisplayAgentur");
  USHORT errorPos = 0;
  CComPtr<IZavDisplay> none;
  EXPECT_EQ(session->DoDisplay(nullptr, &errorPos, &none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(session->DoDisplay(Template(session, u"Bahn"), &errorPos, nullptr), S_OK);
  EXPECT_EQ(Calls("r_DoDisplayAgentur"), requests);

  // A term the server cannot read: its position and the report, no list.
  errorPos = 0;
  EXPECT_FALSE(Display(session, Template(session, u"Bahn UND (Streik"), &errorPos));
  EXPECT_GT(errorPos, 0);
  EXPECT_TRUE(signIn.Saw(u"Der Suchbegriff kann nicht ausgewertet werden"));

  // Every block refused: each is reported, the (empty) list is still handed out.
  core().Faults().Set({zav::server::FaultKind::Status, "r_GetDisplay", 1, "Blockfehler"});
  const std::int64_t before = Calls("r_GetDisplay");
  CComPtr<IZavDisplay> partial = Display(session, Template(session, u"B*"));
  core().Faults().Clear();
  ASSERT_TRUE(partial);
  EXPECT_EQ(Read(partial), DisplayList{});
  EXPECT_GT(Calls("r_GetDisplay") - before, 1);
  EXPECT_TRUE(signIn.Saw(u"Blockfehler"));
  ConnectionState state = Working;
  connection().get_m_State(&state);
  EXPECT_EQ(state, Connected);
}

TEST_F(DisplayRequestTest, FindQuelleMatchesTheKuerzelExactly) {
  CComPtr<IZavRechercheAgentur> session = Create();
  auto* core = dynamic_cast<CRechercheAgentur*>(session.get());
  CComPtr<IZavQuelle> first;
  ASSERT_EQ(session->get_m_Quelle(0, &first), S_OK);
  const CString kuerzel = KuerzelOf(first.get());
  ASSERT_FALSE(kuerzel.IsEmpty());
  EXPECT_EQ(core->FindQuelle(kuerzel), first.get());
  CString lower = kuerzel;
  lower.MakeLower();
  if (lower != kuerzel) {
    EXPECT_EQ(core->FindQuelle(lower), nullptr);
  }
  EXPECT_EQ(core->FindQuelle(CString()), nullptr);
  // A second list is searched after the product's own.
  QuellenVector second;
  Fill(second, Source(u"ZQX", u'Z'));
  EXPECT_EQ(core->FindQuelle(u"ZQX"), nullptr);
  core->SetSecondSources(&second);
  EXPECT_EQ(core->FindQuelle(u"ZQX"), second[0].get());
  core->SetSecondSources(nullptr);
  // A session without sources and without an alarm-definition session finds none.
  CComPtr<CComObject<CRechercheAgentur>> bare;
  ASSERT_EQ(zav::com::MakeObject(bare), S_OK);
  EXPECT_EQ(bare->FindQuelle(kuerzel), nullptr);
  // With the connection, it asks the alarm definition: the one the program
  // made while it lives, else the one of the sign-in.
  RechercheInit onConnection;
  onConnection.host = &connection().m_SessionHost;
  bare->Init(onConnection);
  EXPECT_EQ(bare->FindQuelle(kuerzel), connection().ValueLists().FindQuelle(kuerzel));
  CComPtr<IZavDefinitionAlarm> definition;
  ASSERT_EQ(connection().CreateDefinitionAlarm(&definition), S_OK);
  ASSERT_TRUE(definition);
  CComPtr<IZavQuelle> theirs;
  ASSERT_EQ(definition->get_m_Quelle(0, &theirs), S_OK);
  EXPECT_EQ(bare->FindQuelle(KuerzelOf(theirs.get())), theirs.get());
  EXPECT_EQ(bare->FindQuelle(u"fehlt"), nullptr);
}

} // namespace
