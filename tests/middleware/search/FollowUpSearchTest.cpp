// The follow-up searches of a list against zavserver over loopback: the chain
// of a hit, the search in external sources, the semantic search, the picture
// filter and the keyword search each give a child of its kind (kind, text,
// template, count, parent link) over a server search of its own that goes
// with the child; and whatever step fails, no search stays open on the server.
#include "SearchSessionFixture.h"

#include "middleware/connection/ComValues.h"
#include "middleware/results/SucheKinds.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/sources/Thema.h"
#include "server/auth/SessionTable.h"
#include "server/store/TemplateStore.h"
#include "utility/Registry.h"

#include <ctime>

namespace {

using namespace searchtest;
using zav::server::FaultKind;
using zav::server::FaultSwitch;
using zav::server::NewsDocument;
using zav::server::NewsPicture;

// A picture of one colour, width x height pixels, as a 24-bit BMP.
std::vector<std::uint8_t> SolidBmp(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::uint32_t stride = (width * 3 + 3) & ~3u;
  std::vector<std::uint8_t> file(54 + stride * height, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  file[26] = 1;
  file[28] = 24;
  put32(34, stride * height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      std::uint8_t* at = &file[54 + std::size_t{y} * stride + std::size_t{x} * 3];
      at[0] = b;
      at[1] = g;
      at[2] = r;
    }
  return file;
}

CString Text(IZavSuchvorlage* vorlage) {
  CComBSTR term;
  EXPECT_EQ(vorlage->get_m_Suchbegriff(&term), S_OK);
  return zavnet::View(term);
}

class FollowUpSearchTest : public CSearchSessionTest {
 protected:
  FollowUpSearchTest()
      : CSearchSessionTest("", [](zav::server::ServerOptions& o) {
          o.protocol.externProviders = {{"EXTA", "Archiv A"}, {"EXTB", "Archiv B"}};
        }) {}

  void SetUp() override {
    const std::int64_t now = std::time(nullptr);
    struct Doc {
      const char* source;
      const char* title;
      std::vector<std::uint8_t> picture;
    };
    const Doc docs[] = {
        {"AFP", "Gletscherbahn eröffnet", SolidBmp(40, 20, 220, 20, 20)}, // red, landscape
        {"AFP", "Gletscherbahn eröffnet", SolidBmp(20, 40, 20, 40, 220)}, // blue, portrait
        {"AFP", "Gletscherbahn eröffnet", SolidBmp(30, 30, 128, 128, 128)}, // grey, square
        {"DPA", "Gletscherbahn in den Alpen", {}},
        {"EXTA", "Gletscherbahn im Archiv", {}},
        {"EXTA", "Gletscherbahn im Archiv, zweiter Teil", {}},
        {"EXTB", "Gletscherbahn anderswo", {}},
    };
    std::vector<NewsDocument> documents;
    std::int64_t at = now - 3600;
    for (const Doc& doc : docs) {
      NewsDocument d;
      d.timestamp = at += 60;
      d.source = doc.source;
      d.section = "POL";
      d.language = "de";
      d.title = doc.title;
      d.text = "Die Gletscherbahn fährt wieder.";
      if (!doc.picture.empty()) d.pictures.push_back(NewsPicture{"image/bmp", "", doc.picture});
      documents.push_back(std::move(d));
    }
    core().Store().Insert(documents);
    agency = Create();
    list = Search(agency, Template(agency, u"Gletscherbahn"));
    ASSERT_TRUE(list);
    ASSERT_GE(Hits(list), 4);
    for (LONG i = 0; i < Hits(list) && !hit; ++i) {
      CComPtr<IZavTreffer> h;
      ASSERT_EQ(list->get_m_Treffer(i, 0, &h), S_OK);
      CComBSTR title;
      h->get_m_Titel(&title);
      if (zavnet::View(title) == u"Gletscherbahn eröffnet") hit = h;
    }
    ASSERT_TRUE(hit);
  }

  std::size_t Open() { return core().Sessions().OpenSearches("demo"); }
  CSucheCore& Parent() { return *SucheOf(list.get()); }
  std::vector<std::u16string> Errors() const {
    std::vector<std::u16string> lines;
    for (const auto& line : signIn.sink->dual)
      if (line.rfind(u"ErrorCallback ", 0) == 0) lines.push_back(line);
    return lines;
  }
  CComPtr<CComObject<CThema>> Group(std::initializer_list<const char16_t*> codes) {
    CComPtr<CComObject<CThema>> group = CThema::Make(u"Extern");
    for (const char16_t* code : codes) {
      CComPtr<CComObject<CQuelle>> quelle = CQuelle::Make();
      quelle->m_Kuerzel = code;
      group->m_Quellen.push_back(quelle);
    }
    return group;
  }

  CComPtr<IZavRechercheAgentur> agency;
  CComPtr<IZavSuche> list;
  CComPtr<IZavTreffer> hit;
};

TEST_F(FollowUpSearchTest, AHitsChainIsAKetteListOverTheChainsPeriodThatGoesWithItsServerSearch) {
  const std::size_t open = Open();
  CComPtr<IZavSuche> chain;
  ASSERT_EQ(list->DoSucheKette(hit, nullptr, KTMeldung, 1, &chain), S_OK);
  ASSERT_TRUE(chain);
  CSucheCore* child = SucheOf(chain.get());
  EXPECT_EQ(child->Suchtyp(), SuchType::Kette);
  EXPECT_EQ(child->Description(), u"Gletscherbahn"); // the parent template's term
  EXPECT_EQ(child->Vorschau(), Parent().Vorschau());
  EXPECT_EQ(Hits(chain), 3); // the story: its title from its source
  EXPECT_EQ(Open(), open + 1);
  // A copy of the parent's template whose ends became the chain's period.
  const CComPtr<IZavSuchvorlage> vorlage = child->Suchvorlage();
  ASSERT_TRUE(vorlage);
  EXPECT_NE(vorlage.get(), Parent().Suchvorlage().get());
  CComPtr<IZavSuchzeit> von;
  ASSERT_EQ(vorlage->get_m_SuchzeitVon(&von), S_OK);
  CComBSTR kuerzel;
  von->get_m_Kuerzel(&kuerzel);
  EXPECT_NE(zavnet::View(kuerzel), u"BEGIN");
  // Listed, the poller finds the chain's list by its server search.
  const USHORT id = child->GetRechercheId();
  bool listed = false;
  for (const auto& node : connection().m_AgenturRecherchen)
    if (auto* session = dynamic_cast<CRechercheCore*>(node.get()); session && session->RechercheId() == id) listed = true;
  EXPECT_TRUE(listed);

  // A second chain of the same hit is a list of its own.
  CComPtr<IZavSuche> again;
  ASSERT_EQ(list->DoSucheKette(hit, CComBSTR(u"Alpen"), KTMeldung, 0, &again), S_OK);
  ASSERT_TRUE(again);
  EXPECT_NE(SucheOf(again.get())->GetRechercheId(), id);
  EXPECT_EQ(Open(), open + 2);
  chain.Release();
  again.Release();
  EXPECT_EQ(Open(), open);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FollowUpSearchTest, AConceptTemplateMakesTheChainSimilarAndNoTemplateKeepsTheParentsText) {
  Parent().Suchvorlage()->put_m_KonzeptSuche(1);
  CComPtr<IZavSuche> chain;
  ASSERT_EQ(list->DoSucheKette(hit, nullptr, KTMeldung, 1, &chain), S_OK);
  ASSERT_TRUE(chain);
  EXPECT_EQ(SucheOf(chain.get())->Suchtyp(), SuchType::Similar);
  EXPECT_EQ(SucheOf(chain.get())->Sort(), Relevance);
  chain.Release();

  Parent().SetSuchvorlage(nullptr);
  Parent().SetDescription(u"Bahnen");
  ASSERT_EQ(list->DoSucheKette(hit, nullptr, KTMeldung, 1, &chain), S_OK);
  ASSERT_TRUE(chain);
  EXPECT_FALSE(SucheOf(chain.get())->Suchvorlage());
  EXPECT_EQ(SucheOf(chain.get())->Description(), u"Bahnen");
}

TEST_F(FollowUpSearchTest, AnExternalSearchSearchesTheGroupsProvidersForTheListsTerm) {
  const std::size_t open = Open();
  CComPtr<IZavSuche> found;
  ASSERT_EQ(list->DoSucheExtern(Group({u"EXTA"}), nullptr, 1, &found), S_OK);
  ASSERT_TRUE(found);
  CSucheCore* child = SucheOf(found.get());
  EXPECT_EQ(child->Suchtyp(), SuchType::Extern);
  EXPECT_EQ(Hits(found), 2); // EXTA's two, not EXTB's nor the agencies'
  EXPECT_EQ(child->Description(), u"Suche nach \"Gletscherbahn\" in externen Quellen");
  EXPECT_EQ(Text(child->Suchvorlage()), u"Gletscherbahn");
  EXPECT_EQ(Open(), open + 1);
  // The child's hits name their provider: its session knows the providers.
  CComPtr<IZavTreffer> first;
  ASSERT_EQ(found->get_m_Treffer(0, 0, &first), S_OK);
  ASSERT_TRUE(first);
  found.Release();
  first.Release();
  EXPECT_EQ(Open(), open);

  // The caller's term is searched; the child's template keeps the list's.
  ASSERT_EQ(list->DoSucheExtern(Group({u"EXTA", u"EXTB"}), CComBSTR(u"anderswo"), 1, &found), S_OK);
  ASSERT_TRUE(found);
  EXPECT_EQ(Hits(found), 1);
  EXPECT_EQ(Text(SucheOf(found.get())->Suchvorlage()), u"Gletscherbahn");
}

TEST_F(FollowUpSearchTest, AnOrdinarySearchNeverFindsTheProvidersMessages) {
  // The list of all sources: the agencies' four, none of the providers' three.
  EXPECT_EQ(Hits(list), 4);
  // Naming a provider's source in the term does not reach it either.
  CComPtr<IZavSuche> named = Search(agency, Template(agency, u"Gletscherbahn UND QUELLE=EXTA"));
  EXPECT_TRUE(!named || Hits(named) == 0);
  // The external search still finds them.
  CComPtr<IZavSuche> found;
  ASSERT_EQ(list->DoSucheExtern(Group({u"EXTA", u"EXTB"}), nullptr, 1, &found), S_OK);
  ASSERT_TRUE(found);
  EXPECT_EQ(Hits(found), 3);
}

TEST_F(FollowUpSearchTest, AGroupThatIsNoTopicOrHasNoSourcesIsRefusedWithoutACall) {
  IZavSuche* sentinel = list;
  const CComPtr<CComObject<CThema>> empty = Group({});
  for (IZavThema* group : {static_cast<IZavThema*>(nullptr), static_cast<IZavThema*>(empty.get())}) {
    IZavSuche* out = sentinel;
    EXPECT_EQ(list->DoSucheExtern(group, nullptr, 1, &out), E_INVALIDARG);
    EXPECT_EQ(out, sentinel);
  }
  EXPECT_EQ(list->DoSucheExtern(Group({u"EXTA"}), nullptr, 1, nullptr), E_POINTER);
  EXPECT_EQ(Calls("r_DoRechercheExtern"), 0);
  // A code the server has no provider for: told, no list.
  CComPtr<IZavSuche> none;
  EXPECT_EQ(list->DoSucheExtern(Group({u"AFP"}), nullptr, 1, &none), S_OK);
  EXPECT_FALSE(none);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(u"nicht bekannt"), std::u16string::npos);
}

TEST_F(FollowUpSearchTest, ASemanticSearchIsACrossListWithATemplateOfItsOwn) {
  Parent().SetDescription(u"Bahnen");
  const std::size_t open = Open();
  CComPtr<IZavSuche> meta;
  EXPECT_EQ(list->DoSucheMeta(nullptr, 1, &meta), E_POINTER);
  ASSERT_EQ(list->DoSucheMeta(CComBSTR(u"Gletscherbahn eröffnet"), 1, &meta), S_OK);
  ASSERT_TRUE(meta);
  CSucheCore* child = SucheOf(meta.get());
  EXPECT_TRUE(dynamic_cast<CSucheCross*>(child));
  EXPECT_TRUE(dynamic_cast<CRechercheCross*>(child->Recherche().get()));
  EXPECT_EQ(child->Suchtyp(), SuchType::Search);
  EXPECT_EQ(child->Vorschau(), TitleOnly);
  EXPECT_EQ(child->Sort(), Relevance);
  EXPECT_EQ(child->Description(), u"Bahnen");
  EXPECT_EQ(Hits(meta), 3);
  const CComPtr<IZavSuchvorlage> vorlage = child->Suchvorlage();
  ASSERT_TRUE(vorlage);
  EXPECT_EQ(Text(vorlage), u"Gletscherbahn eröffnet");
  LONG sources = 0;
  vorlage->get_m_NrOfQuellen(&sources);
  EXPECT_GT(sources, 0); // every cross source
  EXPECT_EQ(Open(), open + 1);
  meta.Release();
  EXPECT_EQ(Open(), open);

  // The term's close synonyms are searched with it, the far ones are not.
  ASSERT_TRUE(core().Templates());
  core().Templates()->PutSynonyms("Gletscherbahn eröffnet", {{"Gletscherbahn in den Alpen", 10},
                                                            {"Gletscherbahn anderswo", 80}});
  ASSERT_EQ(list->DoSucheMeta(CComBSTR(u"Gletscherbahn eröffnet"), 1, &meta), S_OK);
  ASSERT_TRUE(meta);
  EXPECT_EQ(Hits(meta), 4);
}

TEST_F(FollowUpSearchTest, APictureFilterKeepsTheMatchingPicturesAndNests) {
  CComPtr<IZavSuche> chain;
  ASSERT_EQ(list->DoSucheKette(hit, nullptr, KTMeldung, 1, &chain), S_OK);
  ASSERT_TRUE(chain);
  struct Case {
    ImageFilterColor colour;
    ImageFilterColorSpace space;
    ImageFilterOrientation orientation;
    LONG hits;
  };
  for (const Case c : {Case{ifcRed, ifcsOff, ifoOff, 1}, Case{ifcOff, ifcsColorfull, ifoOff, 2},
                       Case{ifcOff, ifcsColorless, ifoSquare, 1}, Case{ifcOff, ifcsOff, ifoPortrait, 1},
                       Case{ifcGreen, ifcsOff, ifoOff, 0}, Case{ifcOff, ifcsOff, ifoOff, 3}}) {
    CComPtr<IZavSuche> filtered;
    ASSERT_EQ(chain->DoSucheImageFilter(c.colour, c.space, ifsOff, ifftOff, c.orientation, 1, &filtered), S_OK);
    ASSERT_TRUE(filtered);
    EXPECT_EQ(Hits(filtered), c.hits) << c.colour << " " << c.space << " " << c.orientation;
  }
  // Faces are unknown to the server: pictures count as without faces.
  CComPtr<IZavSuche> faces;
  ASSERT_EQ(chain->DoSucheImageFilter(ifcOff, ifcsOff, ifsOff, ifftPortrait, ifoOff, 1, &faces), S_OK);
  EXPECT_EQ(Hits(faces), 0);

  CComPtr<IZavSuche> colourful;
  ASSERT_EQ(chain->DoSucheImageFilter(ifcOff, ifcsColorfull, ifsOff, ifftOff, ifoOff, 1, &colourful), S_OK);
  CSucheCore* child = SucheOf(colourful.get());
  EXPECT_EQ(child->Suchtyp(), SuchType::ImageFilter);
  EXPECT_EQ(child->Description(), u"Bildeinschränkung zuGletscherbahn");
  CComPtr<IZavSuche> parent;
  ASSERT_EQ(colourful->get_m_ParentImageFilter(&parent), S_OK);
  EXPECT_EQ(parent.get(), chain.get());
  // A filter of the filtered list narrows further and nests its text.
  CComPtr<IZavSuche> red;
  ASSERT_EQ(colourful->DoSucheImageFilter(ifcRed, ifcsOff, ifsOff, ifftOff, ifoOff, 0, &red), S_OK);
  EXPECT_EQ(Hits(red), 1);
  EXPECT_EQ(SucheOf(red.get())->Description(), u"Bildeinschränkung zuBildeinschränkung zuGletscherbahn");
  // The parent outlives the one who asked for it: the filtered list holds it.
  const std::size_t open = Open();
  chain.Release();
  parent.Release();
  EXPECT_EQ(Open(), open);
  colourful.Release();
  red.Release();
  faces.Release();
  EXPECT_LT(Open(), open);

  // A list without description or template gives the bare text and an empty template.
  Parent().SetDescription(u"");
  Parent().SetSuchvorlage(nullptr);
  CComPtr<IZavSuche> bare;
  ASSERT_EQ(list->DoSucheImageFilter(ifcOff, ifcsOff, ifsOff, ifftOff, ifoOff, 1, &bare), S_OK);
  ASSERT_TRUE(bare);
  EXPECT_EQ(SucheOf(bare.get())->Description(), u"Bildeinschränkung");
  ASSERT_TRUE(SucheOf(bare.get())->Suchvorlage());
  EXPECT_EQ(Text(SucheOf(bare.get())->Suchvorlage()), u"");
}

TEST_F(FollowUpSearchTest, AKeywordSearchRunsTheFieldTermInTheSessionAsAListOfItsOwn) {
  CComPtr<IZavSuche> found;
  EXPECT_EQ(list->DoSucheStichwort(nullptr, 1, &found), E_INVALIDARG);
  EXPECT_EQ(list->DoSucheStichwort(CComBSTR(u""), 1, &found), E_INVALIDARG);
  ASSERT_EQ(list->DoSucheStichwort(CComBSTR(u"Alpen"), 1, &found), S_OK);
  ASSERT_TRUE(found);
  CSucheCore* child = SucheOf(found.get());
  EXPECT_EQ(Text(child->Suchvorlage()), u"STICHWORT=Alpen");
  EXPECT_EQ(child->Suchtyp(), SuchType::Search);
  EXPECT_EQ(Hits(found), 1); // the headline with the word
  EXPECT_EQ(Text(Parent().Suchvorlage()), u"Gletscherbahn"); // the list's own template untouched
  // Without a template there is nothing to search from.
  Parent().SetSuchvorlage(nullptr);
  CComPtr<IZavSuche> none;
  EXPECT_EQ(list->DoSucheStichwort(CComBSTR(u"Alpen"), 1, &none), S_OK);
  EXPECT_FALSE(none);
}

// The frame's outcomes: a failure the server reports, a lost transport, and
// a list without a session give no list, end the operation and leave nothing
// open on the server.
TEST_F(FollowUpSearchTest, EveryFailureGivesNoListAndLeavesNoSearchOpen) {
  using Run = std::function<HRESULT(IZavSuche**)>;
  struct Member {
    const char* procedure;
    Run run;
  };
  const std::vector<Member> members = {
      {"r_DoRechercheKette", [&](IZavSuche** out) { return list->DoSucheKette(hit, nullptr, KTMeldung, 1, out); }},
      {"r_DoRechercheExtern", [&](IZavSuche** out) { return list->DoSucheExtern(Group({u"EXTA"}), nullptr, 1, out); }},
      {"r_DoRechercheMetaInfo", [&](IZavSuche** out) { return list->DoSucheMeta(CComBSTR(u"Gletscherbahn"), 1, out); }},
      {"r_CreateRechercheImageFilter",
       [&](IZavSuche** out) { return list->DoSucheImageFilter(ifcRed, ifcsOff, ifsOff, ifftOff, ifoOff, 1, out); }},
  };
  struct Fault {
    FaultKind kind;
    std::uint16_t code;
    bool connectionLost;
  };
  const Fault faults[] = {{FaultKind::Status, 1, false}, {FaultKind::Status, 3, false}, {FaultKind::Http500, 0, false}};
  const std::size_t open = Open();
  for (const Member& m : members)
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(m.procedure) + " " + std::to_string(static_cast<int>(f.kind)) + " " +
                   std::to_string(f.code));
      core().Faults().Set(FaultSwitch{f.kind, m.procedure, f.code, "Abgelehnt"});
      IZavSuche* out = list; // cleared before the call
      EXPECT_EQ(m.run(&out), S_OK);
      EXPECT_EQ(out, nullptr);
      core().Faults().Clear();
      EXPECT_EQ(connection().m_OperationDepth, 0) << "the operation ended";
      EXPECT_EQ(Open(), open);
      // The connection survives every one of them.
      CComPtr<IZavSuche> fine;
      ASSERT_EQ(m.run(&fine), S_OK);
      EXPECT_TRUE(fine);
      fine.Release();
      EXPECT_EQ(Open(), open);
    }
  // Without a session no call is made at all.
  Parent().ClearRecherche();
  for (const Member& m : members) {
    const std::int64_t calls = Calls(m.procedure);
    CComPtr<IZavSuche> none;
    EXPECT_EQ(m.run(&none), S_OK);
    EXPECT_FALSE(none);
    EXPECT_EQ(Calls(m.procedure), calls) << m.procedure;
  }
}

} // namespace
