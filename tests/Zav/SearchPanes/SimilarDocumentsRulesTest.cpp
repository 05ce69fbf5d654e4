// The similar documents' rules on hits made in the test, where zavserver has
// no such case: which kind of similarity a hit is compared by, the sources
// and period its template gets (the press-release source alone in search
// mode 2), and which titles a result shows in a list area of a few rows.
#include "FakeSucheBase.h"
#include "SearchPanes/SimilarDocumentsDlg.h"
#include "middleware/attachments/Anhang.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/sources/Quelle.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "platform/com/ComObject.h"
#include "support/TrefferTestOwner.h"
#include "support/UiTest.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using zuitest::pumpUntil;

CComPtr<IZavQuelle> Source(const char16_t* kuerzel) {
  CComPtr<CComObject<CQuelle>> quelle = CQuelle::Make();
  quelle->m_Kuerzel = kuerzel;
  return CComPtr<IZavQuelle>(quelle.p);
}

CComPtr<IZavSuchvorlageCross> NewTemplate(const std::vector<CComPtr<IZavQuelle>>& sources = {}) {
  CComPtr<CComObject<CSuchvorlageCross>> made;
  EXPECT_EQ(zav::com::MakeObject(made), S_OK);
  made->MarkLoaded();
  for (const CComPtr<IZavQuelle>& source : sources) made->m_Quellen.emplace_back(source);
  return CComPtr<IZavSuchvorlageCross>(made.p);
}

CComPtr<IZavSuchzeit> Time(LONG year, LONG month, LONG day) {
  CComPtr<CComObject<CSuchzeit>> time;
  EXPECT_EQ(zav::com::MakeObject(time), S_OK);
  EXPECT_EQ(time->Init(year, month, day, 0, 0), S_OK);
  return CComPtr<IZavSuchzeit>(time.p);
}

std::vector<std::u16string> Kuerzel(IZavSuchvorlage* vorlage) {
  std::vector<std::u16string> codes;
  LONG count = 0;
  EXPECT_EQ(vorlage->get_m_NrOfQuellen(&count), S_OK);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> source;
    EXPECT_EQ(vorlage->get_m_Quelle(i, &source), S_OK);
    CComBSTR code;
    if (source) source->get_m_Kuerzel(&code);
    codes.emplace_back(code.view());
  }
  return codes;
}

// A result list of the test's hits.
class CHitList : public CComObjectRootEx<CComMultiThreadModel>, public CFakeSucheBase {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuche>>;
  HRESULT get_m_NrOfTreffer(LONG* n) override {
    *n = static_cast<LONG>(hits.size());
    return S_OK;
  }
  HRESULT get_m_Treffer(LONG index, LONG, IZavTreffer** out) override {
    if (index < 0 || index >= static_cast<LONG>(hits.size())) return E_INVALIDARG;
    *out = CComPtr<IZavTreffer>(hits[static_cast<std::size_t>(index)]).Detach();
    return S_OK;
  }
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** out) override {
    *out = CComPtr<IZavSuchvorlage>(vorlage.p).Detach();
    return S_OK;
  }
  HRESULT get_m_ParallelMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_ParallelMode(LONG) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheImage(IZavTreffer*, LONG, IZavSuchvorlageCross*, LONG, IZavSuche**) override { return E_NOTIMPL; }
  std::vector<CComPtr<IZavTreffer>> hits;
  CComPtr<IZavSuchvorlageCross> vorlage;
};

// A cross session offering the test's sources, making the middleware's own
// templates and answering a similarity search with the test's result.
class CSimilarSession : public CComObjectRootEx<CComMultiThreadModel>, public IZavRechercheCross {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavRecherche, IZavRechercheCross>,
                                         zav::com::ComEntry<IZavRechercheCross>>;
  HRESULT get_m_NrOfQuellen(LONG* n) override {
    *n = static_cast<LONG>(sources.size());
    return S_OK;
  }
  HRESULT get_m_Quelle(LONG index, IZavQuelle** out) override {
    if (index < 0 || index >= static_cast<LONG>(sources.size())) return E_INVALIDARG;
    *out = CComPtr<IZavQuelle>(sources[static_cast<std::size_t>(index)]).Detach();
    return S_OK;
  }
  HRESULT MakeSuchvorlage(IZavSuchvorlageCross** out) override {
    *out = NewTemplate().Detach();
    return S_OK;
  }
  HRESULT DoSucheSimilar(IZavTreffer*, BSTR, IZavSuchvorlageCross*, VorschauType, LONG, IZavSuche** out) override {
    *out = CComPtr<IZavSuche>(found.p).Detach();
    return S_OK;
  }
  HRESULT get_m_NrOfWatchThis(LONG* n) override {
    *n = 0;
    return S_OK;
  }

  HRESULT DeleteSuchvorlage(LONG, ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfSuchvorlagen(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Suchvorlage(LONG, IZavSuchvorlage**) override { return E_NOTIMPL; }
  HRESULT GetExtSuchvorlage(BSTR, IZavSuchvorlage**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfSuchergebnisse(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Suchergebnis(LONG, LONG*, IZavSuchvorlage**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfTimesFrom(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_TimeFrom(LONG, IZavSuchzeit**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfTimesTo(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_TimeTo(LONG, IZavSuchzeit**) override { return E_NOTIMPL; }
  HRESULT get_m_Kostenstelle(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_m_Kostenstelle(BSTR) override { return E_NOTIMPL; }
  HRESULT get_m_Thema(IZavThema**) override { return E_NOTIMPL; }
  HRESULT get_m_Favorit(IZavThema**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfVerwandteSuchbegriffe(BSTR, IZavSuchzeit*, IZavSuchzeit*, ConceptContext, LONG*) override {
    return E_NOTIMPL;
  }
  HRESULT get_m_VerwandterSuchbegriff(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT AddFavorit(IZavThema*, ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT RemoveFavorit(LONG, ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT MakeThema(BSTR, IZavThema**) override { return E_NOTIMPL; }
  HRESULT GetLookupThema(BSTR, IZavThema**) override { return E_NOTIMPL; }
  HRESULT CalculateFieldValues(BSTR, LONG, LONG, IZavExpertenTyp*, LONG*, ULONG*, IZavExpertValue***, BSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT LoadSynRelData(BSTR, LONG, LONG, IZavSuchzeit*, IZavSuchzeit*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfSuchbegriffPhrases(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_SuchbegriffPhrase(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT Destroy(ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT get_m_RechercheId(USHORT*) override { return E_NOTIMPL; }
  HRESULT ClearExpertValues() override { return E_NOTIMPL; }
  HRESULT AddExpertValue(BSTR, BSTR, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT ClearPhraseInputItems() override { return E_NOTIMPL; }
  HRESULT AddPhraseInputItems(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetServerSuchbegriff(BSTR*, LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_WatchThis(LONG, IZavWatchThis**) override { return E_NOTIMPL; }
  HRESULT DeleteWatchThis(BSTR) override { return E_NOTIMPL; }
  HRESULT SaveWatchThis(LONG, IZavSuchvorlageCross*) override { return E_NOTIMPL; }
  HRESULT DoSucheExtSV(BSTR, VorschauType, SortCriteria, RechercheTyp, LONG, USHORT*, IZavSuche**) override {
    return E_NOTIMPL;
  }
  HRESULT DoDisplay(IZavSuchvorlageCross*, USHORT*, IZavDisplay**) override { return E_NOTIMPL; }
  HRESULT DoSuche(IZavSuchvorlageCross*, VorschauType, SortCriteria, RechercheTyp, LONG, USHORT*, IZavSuche**) override {
    return E_NOTIMPL;
  }
  HRESULT DoSucheSemantic(BSTR, VorschauType, SortCriteria, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheTopBegriffe(BSTR, VorschauType, SortCriteria, LONG, IZavSuchvorlageCross**, IZavSuche**) override {
    return E_NOTIMPL;
  }
  HRESULT DoSucheLookup(BSTR, IZavQuelle*, VorschauType, SortCriteria, LONG, IZavSuche**) override {
    return E_NOTIMPL;
  }

  std::vector<CComPtr<IZavQuelle>> sources;
  CComPtr<IZavSuche> found;
};

// The window on a session of the test and the search of the open hit's
// list; searches run on a worker only when the test lets them.
struct SimilarFixture {
  SimilarFixture() {
    session = MakeObject<CSimilarSession>();
    session->sources = {Source(u"DPA"), Source(u"PEX"), Source(u"RTR")};
    list = MakeObject<CHitList>();
    list->vorlage = NewTemplate({Source(u"DPA"), Source(u"RTR")});
    CSimilarDocumentsDlg::Services services;
    services.recherche = [this](const QString&) { return CComPtr<IZavRechercheCross>(session.p); };
    services.runWorker = [this](std::function<void()> work) {
      if (runWork) work();
      ++started;
      return true;
    };
    host.resize(700, 200);
    window = new CSimilarDocumentsDlg(&host, std::move(services));
    window->setGeometry(host.rect());
    host.show();
    window->SetSuche(list);
    window->Activate(true);
  }
  template <class T>
  static CComPtr<CComObject<T>> MakeObject() {
    CComPtr<CComObject<T>> made;
    EXPECT_EQ(zav::com::MakeObject(made), S_OK);
    return made;
  }
  // A hit of its own list: from the source, its fields as given.
  CComPtr<IZavTreffer> Hit(const char16_t* source, std::vector<CString> fields,
                           std::optional<std::vector<AnhangRecord>> attachments = std::nullopt) {
    auto& owner = *owners.emplace_back(std::make_unique<CTrefferTestOwner>());
    owner.host = &trefferHost;
    owner.quelle = Source(source);
    owner.extRecords = std::move(attachments);
    owner.vorlage = hitTemplate;
    fields.push_back(CString(u"QUELLE=") + source);
    if (owner.extRecords) fields.push_back(u"GETEXTATTACHMENTINFO=1");
    return CComPtr<IZavTreffer>(owner.MakeTreffer(std::move(fields)).p);
  }

  CTrefferTestHost trefferHost;
  CComPtr<IZavSuchvorlage> hitTemplate; // the template the hits were found with
  std::vector<std::unique_ptr<CTrefferTestOwner>> owners;
  CComPtr<CComObject<CSimilarSession>> session;
  CComPtr<CComObject<CHitList>> list;
  bool runWork = false;
  int started = 0;
  QWidget host;
  CSimilarDocumentsDlg* window = nullptr;
};

// A picture is compared by its picture only where its first attachment
// offers the mini picture and its source allows picture similarity;
// anything else is compared by its text.
TEST(SimilarDocumentsRules, APictureIsComparedByItsPictureOnlyWhereItsSourceAllowsIt) {
  const AnhangRecord picture{u"BILD", u"Foto", true, {{u"RMINP", u"bmp", u"", 10}}};
  const AnhangRecord document{u"PDF", u"Bericht", false, {{u"VOLLB", u"pdf", u"", 10}}};
  struct Case {
    const char* name;
    const char16_t* source;
    std::optional<std::vector<AnhangRecord>> attachments;
    int kind;
  };
  const Case cases[] = {
      {"a picture of a picture-similarity source", u"RTR", std::vector{picture}, 1},
      {"a picture of a source that forbids it", u"DPA", std::vector{picture}, 0},
      {"no attachment", u"RTR", std::vector<AnhangRecord>{}, 0},
      {"an attachment without a mini picture", u"RTR", std::vector{document}, 0},
      {"the mini picture only on a later attachment", u"RTR", std::vector{document, picture}, 0},
  };
  SimilarFixture f;
  f.trefferHost.similaritySource = u"RTR";
  f.hitTemplate = NewTemplate();
  f.hitTemplate->putref_m_SuchzeitVon(Time(2024, 7, 1));
  f.hitTemplate->putref_m_SuchzeitBis(Time(2024, 7, 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = f.started;
    f.window->SetTreffer(f.Hit(c.source, {u"MELDUNGSKEY=1", u"DATUM=20240710120000"}, c.attachments), QString());
    ASSERT_EQ(f.started, before + 1) << "searched";
    EXPECT_EQ(f.window->SimilarityKind(), c.kind);
  }
}

// Sources: the open list's own in the usual mode, the press-release source
// alone in mode 2 or when the list has none. The period: the one the hit
// was found in, else the weeks before its day; without either, or without
// the list's search, no search.
TEST(SimilarDocumentsRules, TheTemplateTakesTheListsSourcesOrThePressReleaseSourceAloneInModeTwo) {
  struct Case {
    const char* name;
    int mode;
    bool listHasSources;
    std::vector<std::u16string> sources;
  };
  const Case cases[] = {
      {"the list's sources", 7, true, {u"DPA", u"RTR"}},
      {"mode 2", 2, true, {u"PEX"}},
      {"a list without sources", 7, false, {u"PEX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimilarFixture f;
    if (!c.listHasSources) f.list->vorlage = NewTemplate();
    f.hitTemplate = NewTemplate();
    f.hitTemplate->putref_m_SuchzeitVon(Time(2024, 7, 1));
    f.hitTemplate->putref_m_SuchzeitBis(Time(2024, 7, 20));
    f.window->SetSearchMode(c.mode);
    f.window->SetTreffer(f.Hit(u"DPA", {u"MELDUNGSKEY=1", u"DATUM=20240710120000"}), QString());
    ASSERT_EQ(f.started, 1);
    IZavSuchvorlageCross* vorlage = f.window->StoredTemplate(0);
    ASSERT_TRUE(vorlage);
    EXPECT_EQ(Kuerzel(vorlage), c.sources);
    CComPtr<IZavSuchzeit> from, to;
    ASSERT_EQ(vorlage->get_m_SuchzeitVon(&from), S_OK);
    ASSERT_EQ(vorlage->get_m_SuchzeitBis(&to), S_OK);
    LONG fromDay = 0, toDay = 0;
    from->get_m_Tag(&fromDay);
    to->get_m_Tag(&toDay);
    EXPECT_EQ(fromDay, 1);
    EXPECT_EQ(toDay, 20);
  }

  // Mode 2 set once the template is kept: the next hit's search has the press-release source alone.
  SimilarFixture f;
  f.hitTemplate = NewTemplate();
  f.window->SetTreffer(f.Hit(u"DPA", {u"MELDUNGSKEY=1", u"DATUM=20240710120000"}), QString());
  ASSERT_TRUE(f.window->StoredTemplate(0));
  EXPECT_EQ(Kuerzel(f.window->StoredTemplate(0)), (std::vector<std::u16string>{u"DPA", u"RTR"}));
  {
    // Without a period of its own the hit's weeks before it, up to the latest message.
    CComPtr<IZavSuchzeit> from;
    ASSERT_EQ(f.window->StoredTemplate(0)->get_m_SuchzeitVon(&from), S_OK);
    LONG month = 0, day = 0;
    from->get_m_Monat(&month);
    from->get_m_Tag(&day);
    EXPECT_EQ(month, 6);
    EXPECT_EQ(day, 10);
  }
  f.window->SetSearchMode(2);
  f.window->SetTreffer(f.Hit(u"DPA", {u"MELDUNGSKEY=2", u"DATUM=20240711120000"}), QString());
  ASSERT_EQ(f.started, 2);
  EXPECT_EQ(Kuerzel(f.window->StoredTemplate(0)), std::vector<std::u16string>{u"PEX"});

  // A hit with neither a period nor a day: the user is told, and nothing is searched.
  SimilarFixture none;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  none.window->SetTreffer(none.Hit(u"DPA", {u"MELDUNGSKEY=3"}), QString());
  EXPECT_EQ(none.started, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(605));
  EXPECT_FALSE(none.window->StoredTemplate(0));
  // Without the list's search there is nothing to take the sources from.
  none.window->SetSuche(nullptr);
  boxes.answer(IDOK);
  none.window->SetTreffer(none.Hit(u"DPA", {u"MELDUNGSKEY=4", u"DATUM=20240710120000"}), QString());
  EXPECT_EQ(none.started, 0);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, zui::loadString(606));
}

// Titles from the last hit of the result upwards, as many whole rows as the
// list area holds; the rest below takes the colour of the next row.
TEST(SimilarDocumentsRules, SevenHitsWithRoomForFiveRowsShowTheLastFiveFromTheBottomUp) {
  SimilarFixture f;
  f.runWork = true;
  f.hitTemplate = NewTemplate();
  f.hitTemplate->putref_m_SuchzeitVon(Time(2024, 7, 1));
  f.hitTemplate->putref_m_SuchzeitBis(Time(2024, 7, 20));
  auto found = SimilarFixture::MakeObject<CHitList>();
  for (int i = 0; i < 7; ++i) {
    const std::u16string n(1, static_cast<char16_t>(u'0' + i));
    found->hits.push_back(f.Hit(u"DPA", {CString(u"MELDUNGSKEY=10") + n, CString(u"TITEL=Meldung ") + n}));
  }
  f.session->found = found;
  const COLORREF even = RGB(0xFF, 0xFF, 0xFF), odd = RGB(0xC0, 0xE0, 0xC0);
  f.window->SetColors({even, odd, RGB(0xE0, 0xE0, 0xE0), RGB(0xE0, 0xE0, 0xE0), RGB(0x33, 0x66, 0xCC), RGB(0x80, 0x80, 0x80)});
  // The list area's inner height: five and a half rows.
  const int rowHeight = f.window->TitleRowHeight();
  f.host.resize(700, 1 + 2 * 5 + rowHeight * 11 / 2);
  f.window->setGeometry(f.host.rect());
  f.window->SetTreffer(f.Hit(u"DPA", {u"MELDUNGSKEY=1", u"TITEL=Offen"}), QStringLiteral("Meldung"));
  ASSERT_TRUE(pumpUntil([&] { return f.window->IsReady(); }));
  const std::vector<QString> expected = {QStringLiteral("Meldung 6"), QStringLiteral("Meldung 5"), QStringLiteral("Meldung 4"),
                                         QStringLiteral("Meldung 3"), QStringLiteral("Meldung 2"), QStringLiteral("Meldung 1"),
                                         QStringLiteral("Meldung 0")};
  EXPECT_EQ(f.window->ShownTitles(), expected);
  QWidget* area = f.window->ListArea();
  const QRect inner = area->rect().adjusted(5, 5, -5, -5);
  const std::vector<QRect> rows = CSimilarDocumentsDlg::TitleRows(inner, rowHeight, f.window->ShownTitles().size());
  ASSERT_EQ(rows.size(), 5u) << "hits 6, 5, 4, 3 and 2";
  // Painted: five bands of alternating colours from the top, then the sixth row's colour to the bottom.
  const QImage painted = zuitest::grabWidget(area);
  const int x = inner.right() - 3; // right of any title
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(zuitest::pixel(painted, x, rows[i].center().y()), zui::toQColor(i % 2 ? odd : even).rgb() & 0xFFFFFF)
        << "row " << i;
  EXPECT_EQ(zuitest::pixel(painted, x, (rows.back().bottom() + inner.bottom()) / 2), zui::toQColor(odd).rgb() & 0xFFFFFF);
  EXPECT_GT(inner.bottom() - rows.back().bottom(), rowHeight / 3) << "half a row left below";
  EXPECT_FALSE(zuitest::saveArtefact(painted, QStringLiteral("similar_documents_five_rows")).isEmpty());
}

} // namespace
