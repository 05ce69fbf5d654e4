// The picture similarity search of a result list against zavserver over
// loopback: a hit's picture finds itself and an alike picture, not another
// one, as a new cross list of kind SimilarImage, in parallel or not; the
// argument checks; and the lists that give no new session.
#include "SearchSessionFixture.h"

#include "middleware/search/RechercheTermin.h"
#include "middleware/valuelists/ValueLists.h"
#include "support/TestPictures.h"

#include <ctime>

namespace {

using namespace searchtest;
using namespace zavtest;
using zav::server::NewsDocument;
using zav::server::NewsPicture;

class ImageSearchTest : public CSearchSessionTest {
 protected:
  void SetUp() override {
    const std::int64_t now = std::time(nullptr);
    std::vector<NewsDocument> documents;
    const std::vector<std::uint8_t> pictures[] = {Bmp(CellPattern(1)), Bmp(SlightlyChanged(CellPattern(1, 8, 2))),
                                                  Bmp(CellPattern(2))};
    for (std::int64_t i = 0; i < 3; ++i) {
      NewsDocument d;
      d.timestamp = now - 300 + 100 * i;
      d.source = "AFP";
      d.section = "POL";
      d.language = "de";
      d.title = "Bilderprobe " + std::to_string(i);
      d.text = "Eine Meldung mit Bild.";
      d.pictures.push_back(NewsPicture{"image/bmp", "", pictures[i]});
      documents.push_back(std::move(d));
    }
    core().Store().Insert(documents);
    for (const NewsDocument& d : documents) keys.push_back(CString::FromUtf8(std::to_string(d.number)));
    agency = Create();
    list = Search(agency, Template(agency, u"Bilderprobe"));
    ASSERT_TRUE(list);
    ASSERT_EQ(Hits(list), 3);
    source = HitWithKey(list, keys[0]);
    ASSERT_TRUE(source);
    cross = CreateCross();
    vorlage = TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(cross, u"");
  }

  static CString Key(IZavTreffer* hit) {
    CComBSTR key;
    EXPECT_EQ(hit->get_m_MeldungsKey(&key), S_OK);
    return CString(std::u16string(zav::com::BstrView(key)));
  }
  static CComPtr<IZavTreffer> HitWithKey(IZavSuche* suche, const CString& key) {
    for (LONG i = 0; i < Hits(suche); ++i) {
      CComPtr<IZavTreffer> hit;
      EXPECT_EQ(suche->get_m_Treffer(i, 0, &hit), S_OK);
      if (hit && Key(hit) == key) return hit;
    }
    return nullptr;
  }
  static int ImageGroups(const CThema& topic) {
    int n = topic.m_Name == u"Bildähnlichkeitsquellen" ? 1 : 0;
    for (const auto& sub : topic.m_Themen) n += ImageGroups(*sub);
    return n;
  }
  std::vector<std::u16string> Errors() const {
    std::vector<std::u16string> lines;
    for (const auto& line : signIn.sink->dual)
      if (line.rfind(u"ErrorCallback ", 0) == 0) lines.push_back(line);
    return lines;
  }

  std::vector<CString> keys; // of the three messages, oldest first
  CComPtr<IZavRechercheAgentur> agency;
  CComPtr<IZavSuche> list;
  CComPtr<IZavTreffer> source;
  CComPtr<IZavRechercheCross> cross;
  CComPtr<IZavSuchvorlageCross> vorlage;
};

TEST_F(ImageSearchTest, AHitsPictureFindsItselfAndTheAlikeInANewCrossListInParallelOrNot) {
  SucheOf(list.get())->SetDescription(u"Bahn");
  for (const LONG parallel : {0, 1}) {
    SCOPED_TRACE(parallel);
    const std::int64_t destroyed = Calls("r_DestroyRecherche");
    CComPtr<IZavSuche> similar;
    signIn.sink->dual.clear();
    ASSERT_EQ(list->DoSucheImage(source, 0, vorlage, parallel, &similar), S_OK);
    ASSERT_TRUE(similar);
    // Only a call that is not parallel runs as an operation of the connection.
    EXPECT_EQ(signIn.Saw(u"StateChanged 2"), parallel == 0);
    ASSERT_EQ(Hits(similar), 2);
    CComPtr<IZavTreffer> first, second;
    ASSERT_EQ(similar->get_m_Treffer(0, 0, &first), S_OK);
    ASSERT_EQ(similar->get_m_Treffer(1, 0, &second), S_OK);
    // Counted up to the closest: the alike one, then the picture itself (a
    // list with new messages on top shows it first); not the other picture.
    EXPECT_EQ(Key(first), keys[1]);
    EXPECT_EQ(Key(second), keys[0]);

    auto* child = SucheOf(similar.get());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->Suchtyp(), SuchType::SimilarImage);
    EXPECT_EQ(child->Sort(), Relevance);
    EXPECT_EQ(child->Vorschau(), TitleOnly);
    EXPECT_EQ(child->Description(), u"Bahn");
    // The caller's template object is the list's own.
    EXPECT_EQ(child->Suchvorlage().get(), static_cast<IZavSuchvorlage*>(vorlage.get()));
    // Over a new cross session, which no session list holds.
    EXPECT_EQ(connection().m_CrossRecherchen.size(), 1u); // only the cross session made above
    // The list and its session go together, and the server's search with them.
    similar.Release();
    first.Release();
    second.Release();
    EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed + 1);
  }
  EXPECT_EQ(Calls("r_DoRechercheImage"), 2);
  EXPECT_TRUE(Errors().empty());
  // The cross topics the new sessions share got the image-similarity sources, once.
  const ThemaRef& topics = connection().ValueLists().Store().m_CrossThemen;
  ASSERT_TRUE(topics);
  EXPECT_EQ(ImageGroups(*topics), 1);
  const CThema* group = topics->FindThema(u"Bildähnlichkeitsquellen");
  ASSERT_TRUE(group);
  std::vector<CQuelle*> sources;
  group->CollectQuellen(sources);
  EXPECT_FALSE(sources.empty());
}

// A template with concept search turns the new list into a similarity list, as
// it does every list the template is given to.
TEST_F(ImageSearchTest, ConceptSearchMakesTheNewListASimilarityList) {
  ASSERT_EQ(vorlage->put_m_KonzeptSuche(1), S_OK);
  CComPtr<IZavSuche> similar;
  ASSERT_EQ(list->DoSucheImage(source, 0, vorlage, 0, &similar), S_OK);
  auto* child = SucheOf(similar.get());
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Suchtyp(), SuchType::Similar);
  EXPECT_EQ(child->Sort(), Relevance);
  EXPECT_EQ(Hits(similar), 2);
}

TEST_F(ImageSearchTest, ArgumentsAndAttachmentIndexesAreCheckedBeforeAnyServerCall) {
  IZavSuche* sentinel = list; // val keeps what it held when a pointer is missing
  IZavSuche* val = sentinel;
  EXPECT_EQ(list->DoSucheImage(nullptr, 0, vorlage, 0, &val), E_POINTER);
  EXPECT_EQ(list->DoSucheImage(source, 0, nullptr, 0, &val), E_POINTER);
  EXPECT_EQ(val, sentinel);
  EXPECT_EQ(list->DoSucheImage(source, 0, vorlage, 0, nullptr), E_POINTER);

  // The hit has one picture: 0 and 1 (the count itself) pass, -1 and 2 do not.
  struct Case {
    LONG index;
    HRESULT result;
    bool called;
  };
  for (const Case c : {Case{-1, 1413, false}, Case{2, 1413, false}, Case{1, S_OK, true}}) {
    const std::int64_t calls = Calls("r_DoRechercheImage");
    CComPtr<IZavSuche> none;
    EXPECT_EQ(list->DoSucheImage(source, c.index, vorlage, 0, &none), c.result) << c.index;
    EXPECT_FALSE(none);
    EXPECT_EQ(Calls("r_DoRechercheImage"), calls + (c.called ? 1 : 0)) << c.index;
  }
  // The server has no picture 1 of that message, and says so.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(u"gibt es dieses Bild nicht"), std::u16string::npos);

  // A template without a start time cannot be converted: reported, no call.
  auto* core = dynamic_cast<CSuchvorlageCross*>(vorlage.get());
  core->m_SuchzeitVon.Release();
  const std::int64_t calls = Calls("r_DoRechercheImage");
  CComPtr<IZavSuche> none;
  EXPECT_EQ(list->DoSucheImage(source, 0, vorlage, 0, &none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(Calls("r_DoRechercheImage"), calls);
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors()[1].find(u"Fehler beim Konvertieren der Suchvorlage"), std::u16string::npos);
}

// A hit of another list goes as "no hit of this list": the server refuses it,
// which a parallel call passes over in silence.
TEST_F(ImageSearchTest, AHitOfAnotherListIsRefusedByTheServerSilentlyInParallel) {
  CComPtr<IZavSuche> other = Search(agency, Template(agency, u"Bilderprobe"));
  ASSERT_TRUE(other);
  CComPtr<IZavTreffer> foreign = HitWithKey(other, keys[0]);
  ASSERT_TRUE(foreign);
  other.Release(); // the hit keeps its fields without its list
  for (const LONG parallel : {1, 0}) {
    CComPtr<IZavSuche> none;
    EXPECT_EQ(list->DoSucheImage(foreign, 0, vorlage, parallel, &none), S_OK);
    EXPECT_FALSE(none);
    EXPECT_EQ(Errors().size(), parallel ? 0u : 1u);
  }
  EXPECT_EQ(Calls("r_DoRechercheImage"), 2);
}

TEST_F(ImageSearchTest, AnEventDateListGivesNoNewList) {
  CComPtr<IZavRechercheTermin> termin;
  ASSERT_EQ(connection().CreateRechercheTermin(CComBSTR(u"4711"), &termin), S_OK);
  CComPtr<IZavSuche> events =
      SearchWith(termin.get(), TemplateOf<CSuchvorlageTermin, IZavRechercheTermin, IZavSuchvorlageTermin>(
                                   termin, u"Konzert").get());
  ASSERT_TRUE(events);
  ASSERT_GT(Hits(events), 0);
  CComPtr<IZavTreffer> event;
  ASSERT_EQ(events->get_m_Treffer(0, 0, &event), S_OK);
  const std::size_t sessions = connection().m_TerminRecherchen.size();
  CComPtr<IZavSuche> none;
  EXPECT_EQ(events->DoSucheImage(event, 0, vorlage, 1, &none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(connection().m_TerminRecherchen.size(), sessions);
  EXPECT_EQ(connection().m_CrossRecherchen.size(), 1u);
}

} // namespace
