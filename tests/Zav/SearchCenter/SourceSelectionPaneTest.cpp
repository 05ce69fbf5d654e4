// The source selection pane in a search tab against zavserver in this
// process: the topic tree of the login is read once for every tab, a search
// is limited to the chosen sources, favourites are kept on the server across
// a new binding, and a loaded template's sources show as the choice.
#include "Controls/buttons/Checkbox.h"
#include "Controls/trees/TreeCtrls.h"
#include "Dialogs/PropertiesDlg.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/SearchTimes.h"
#include "SearchControls/QuellenAuswahlDlg.h"
#include "SearchControls/SourceArea.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "ServerTabFixture.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

using zuitest::pumpUntil;

QString Text(const CComBSTR& b) { return QString::fromStdU16String(b.ToString().str()); }

// The demo's default template searches the whole archive.
class SourceSelectionPaneTest : public sctest::ServerTabTest<&CServerSession::SeedDemoTemplates, IDYES> {
 protected:
  // The pane's workers end before the test's tab goes, as the base's
  // destructor only runs after this class's members are gone.
  ~SourceSelectionPaneTest() override { services.JoinAll(); }
  void Bind(sctest::SearchTabLayout& t, int mode) {
    ServerTabTest::Bind(t, mode);
    if (HasFatalFailure()) return;
    // The whole archive: the band's default period (today) holds no message
    // in the first minutes of a day, and these searches must find their hits.
    t.center->TimeBand()->SetZeit(searchtimes::Relative(u"BEGIN"), searchtimes::Relative(u"JETZT"));
  }
  // The pane's source items of these abbreviations.
  std::vector<IZavQuelle*> Sources(CDlgSourceSelection* pane, std::set<QString> codes) {
    std::vector<IZavQuelle*> out;
    for (const auto& item : pane->TopicDialog()->Model().SourceItems())
      if (codes.count(item->m_strKuerzel)) out.push_back(item->GetInterface());
    return out;
  }
  // A favourite's save runs on the pane's worker: true when it started and
  // ended without a word to the user.
  bool Save(CDlgSourceSelection* pane, const QString& name, bool ask) {
    const std::size_t told = boxes.size();
    if (!pane->SaveAsFavorit(name, ask)) return false;
    return pumpUntil([&] { return !pane->FavouriteRunning(); }, 30000) && boxes.size() == told;
  }
  void WaitForFavourite(CDlgSourceSelection* pane) {
    EXPECT_TRUE(pumpUntil([&] { return !pane->FavouriteRunning(); }, 30000));
  }
  void Delete(CDlgSourceSelection* pane, const QString& name) {
    CBuendelItemData* favourites = pane->TopicDialog()->Model().Favourites();
    ASSERT_TRUE(favourites);
    for (const auto& b : favourites->m_aBundles)
      if (b->GetText() == name) {
        zui::sendAppMessage(pane, WM_DELETE_FAVOURITE, 0, favourites->IndexOfBundle(b.get()));
        WaitForFavourite(pane);
        return;
      }
    ADD_FAILURE() << "no favourite " << name.toStdString();
  }
  std::set<QString> HitSources(CDlgList* list) { return HitValues(list, &IZavTreffer::get_m_QuellenKuerzel); }
  std::set<QString> HitValues(CDlgList* list, HRESULT (IZavTreffer::*field)(BSTR*)) {
    std::set<QString> out;
    CComQIPtr<IZavSuche> search(list->GetSearch().get());
    if (!search) return out;
    LONG n = 0;
    search->get_m_NrOfTreffer(&n);
    for (LONG i = 0; i < n; ++i) {
      CComPtr<IZavTreffer> hit;
      if (FAILED(search->get_m_Treffer(i, 0, &hit)) || !hit) continue;
      CComBSTR code;
      (hit.p->*field)(&code);
      out.insert(Text(code));
    }
    return out;
  }

  sctest::SearchTabLayout tab{true};
};

TEST_F(SourceSelectionPaneTest, ASearchIsLimitedToTheChosenSources) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  ASSERT_TRUE(pane->TopicDialog());
  ASSERT_GT(pane->TopicDialog()->Model().SourceItems().size(), 2u);
  tab.center->SetSuchbegriff(QStringLiteral("Bahn"));
  zuitest::click(tab.center->GoButton(), QPoint(5, 5));
  EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
  const std::set<QString> everywhere = HitSources(tab.list);
  ASSERT_GT(everywhere.size(), 1u) << "the term is found in more than one source";

  const QString chosen = *everywhere.begin();
  pane->TopicDialog()->SetSelectedSources(Sources(pane, {chosen}));
  ASSERT_EQ(pane->TopicDialog()->GetSelectedSourceCount(), 1);
  EXPECT_EQ(pane->GetSelectionText(0), pane->TopicDialog()->Model().Selected()[0]->GetText());
  tab.center->SetSuchbegriff(QStringLiteral("Bahn"));
  zuitest::click(tab.center->GoButton(), QPoint(5, 5));
  const std::set<QString> limited = HitSources(tab.list);
  EXPECT_EQ(limited, (std::set<QString>{chosen})) << "hits only from the chosen source";

  // A second tab of the same login reads no tree of its own.
  const int reads = services.SourceTrees().Reads();
  sctest::SearchTabLayout second{true};
  Bind(second, 0);
  EXPECT_EQ(services.SourceTrees().Reads(), reads);
  EXPECT_EQ(second.sources->TopicDialog()->Model().SourceItems().size(),
            pane->TopicDialog()->Model().SourceItems().size());
  // An all-sources tab reads its own tree once; the agency tree stays read.
  sctest::SearchTabLayout cross{true};
  Bind(cross, 1);
  EXPECT_EQ(services.SourceTrees().Reads(), reads + 1);
  sctest::SearchTabLayout third{true};
  Bind(third, 0);
  sctest::SearchTabLayout otherCross{true};
  Bind(otherCross, 1);
  EXPECT_EQ(services.SourceTrees().Reads(), reads + 1);
}

// The list of a search names the chosen sources: "Suche in …" without a
// term, "Suche nach "…" in …" with one, the sources cut to 25 characters.
TEST_F(SourceSelectionPaneTest, TheListsTitleNamesTheChosenSources) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  pane->TopicDialog()->SetSelectedSources(Sources(pane, {QStringLiteral("DPA"), QStringLiteral("AFP")}));
  const QString sources = pane->GetSelectionText(25);
  ASSERT_FALSE(sources.isEmpty());
  ASSERT_LE(sources.size(), 25);
  struct Row {
    const char* term;
    QString title;
  } rows[] = {{"", QStringLiteral("Suche in ") + sources + u' '},
              {"Bahn", QStringLiteral("Suche nach \"Bahn\" in ") + sources + u' '}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.term);
    tab.center->SetSuchbegriff(QString::fromUtf8(row.term));
    zuitest::click(tab.center->GoButton(), QPoint(5, 5));
    ASSERT_TRUE(tab.list->GetSearch());
    EXPECT_TRUE(tab.list->BuildLongTitle().startsWith(row.title)) << tab.list->BuildLongTitle().toStdString();
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
}

TEST_F(SourceSelectionPaneTest, AFavouriteIsKeptOnTheServerAndFoundByTheNextBinding) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  boxes.clear();
  EXPECT_FALSE(Save(pane, QStringLiteral("Leer"), true)) << "nothing chosen, nothing stored";
  const auto chosen = Sources(pane, {QStringLiteral("DPA"), QStringLiteral("AFP")});
  ASSERT_EQ(chosen.size(), 2u);
  pane->TopicDialog()->SetSelectedSources(chosen);
  EXPECT_FALSE(Save(pane, QStringLiteral("   "), true));
  EXPECT_FALSE(Save(pane, QString(101, QLatin1Char('x')), true));
  EXPECT_EQ(boxes.size(), 3u) << "no source, no name, a name too long: each is told";
  pane->TopicDialog()->FavouriteName()->setEditText(QStringLiteral("Agenturmix  "));
  pane->TopicDialog()->SaveFavourite();
  WaitForFavourite(pane);
  EXPECT_EQ(boxes.size(), 3u);
  ASSERT_TRUE(pane->TopicDialog()->Model().FavouriteNames().contains(QStringLiteral("Agenturmix")));

  // Bound again (as after signing in anew), the favourite comes from the server.
  sctest::SearchTabLayout again{true};
  Bind(again, 0);
  CBuendelItemData* favourites = again.sources->TopicDialog()->Model().Favourites();
  ASSERT_TRUE(favourites);
  CBuendelItemData* mix = nullptr;
  for (const auto& b : favourites->m_aBundles)
    if (b->GetText() == QStringLiteral("Agenturmix")) mix = b.get();
  ASSERT_TRUE(mix);
  EXPECT_EQ(mix->CountSources(true), 2);
  EXPECT_TRUE(mix->IsEditable());
  // Deleting it asks the server and the favourites are read again.
  Delete(again.sources, QStringLiteral("Agenturmix"));
  EXPECT_FALSE(again.sources->TopicDialog()->Model().FavouriteNames().contains(QStringLiteral("Agenturmix")));
}

// Saving under a favourite's name replaces it; a save the server refuses or a
// cut connection keeps the old favourite there, and the failure is told.
TEST_F(SourceSelectionPaneTest, ASavedFavouriteIsReplacedAndAFailedSaveKeepsTheOldOne) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  const auto sourcesOf = [](sctest::SearchTabLayout& t, const QString& name) {
    CBuendelItemData* favourites = t.sources->TopicDialog()->Model().Favourites();
    if (favourites)
      for (const auto& b : favourites->m_aBundles)
        if (b->GetText() == name) return b->CountSources(true);
    return -1;
  };
  pane->TopicDialog()->SetSelectedSources(Sources(pane, {QStringLiteral("DPA"), QStringLiteral("AFP")}));
  ASSERT_TRUE(Save(pane, QStringLiteral("Ersatzprobe"), false));
  pane->TopicDialog()->SetSelectedSources(Sources(pane, {QStringLiteral("DPA")}));
  for (const char* fault : {"status:r_SaveSuchvorlageAgentur:3:Speicher voll", "close:r_SaveSuchvorlageAgentur"}) {
    SCOPED_TRACE(fault);
    boxes.clear();
    session->SetFault(fault);
    EXPECT_FALSE(Save(pane, QStringLiteral("Ersatzprobe"), false));
    session->ClearFaults();
    EXPECT_EQ(boxes.size(), 1u) << "the failed save is told";
    EXPECT_EQ(sourcesOf(tab, QStringLiteral("Ersatzprobe")), 2) << "the old favourite stays in the pane";
    sctest::SearchTabLayout again{true};
    Bind(again, 0);
    EXPECT_EQ(sourcesOf(again, QStringLiteral("Ersatzprobe")), 2) << "and on the server";
  }
  boxes.clear();
  ASSERT_TRUE(Save(pane, QStringLiteral("Ersatzprobe"), false));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(sourcesOf(tab, QStringLiteral("Ersatzprobe")), 1);
  EXPECT_EQ(pane->TopicDialog()->Model().FavouriteNames().count(QStringLiteral("Ersatzprobe")), 1);
  sctest::SearchTabLayout again{true};
  Bind(again, 0);
  EXPECT_EQ(sourcesOf(again, QStringLiteral("Ersatzprobe")), 1) << "replaced on the server, not doubled";
  EXPECT_EQ(again.sources->TopicDialog()->Model().FavouriteNames().count(QStringLiteral("Ersatzprobe")), 1);
}

// The favourite's save and deletion talk to the server on a worker: the
// window's thread makes no call, Save waits greyed meanwhile, and the answer
// to a pane that closed meanwhile is dropped.
TEST_F(SourceSelectionPaneTest, AFavouritesSaveAndDeletionRunOnAWorker) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  CZavThemenQuellenAuswahlDlg* topics = pane->TopicDialog();
  topics->SetSelectedSources(Sources(pane, {QStringLiteral("DPA")}));
  services.holdWorkers = true;
  const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
  ASSERT_TRUE(pane->SaveAsFavorit(QStringLiteral("Im Hintergrund"), true));
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur"), saves) << "no call on the window's thread";
  ASSERT_EQ(services.held.size(), 1u);
  EXPECT_FALSE(topics->SaveButton()->isEnabled());
  EXPECT_FALSE(pane->SaveAsFavorit(QStringLiteral("Zweiter"), true)) << "one at a time";
  services.RunHeld();
  ASSERT_TRUE(pumpUntil([&] { return !pane->FavouriteRunning(); }, 30000));
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur"), saves + 1);
  EXPECT_TRUE(topics->SaveButton()->isEnabled());
  EXPECT_TRUE(topics->Model().FavouriteNames().contains(QStringLiteral("Im Hintergrund")));
  EXPECT_TRUE(boxes.empty());

  const auto deletes = session->ServerCalls("r_DeleteSuchvorlage");
  CBuendelItemData* favourites = topics->Model().Favourites();
  ASSERT_TRUE(favourites);
  int index = -1;
  for (const auto& b : favourites->m_aBundles)
    if (b->GetText() == QStringLiteral("Im Hintergrund")) index = favourites->IndexOfBundle(b.get());
  ASSERT_GE(index, 0);
  zui::sendAppMessage(pane, WM_DELETE_FAVOURITE, 0, index);
  EXPECT_EQ(session->ServerCalls("r_DeleteSuchvorlage"), deletes);
  ASSERT_EQ(services.held.size(), 1u);
  services.RunHeld();
  ASSERT_TRUE(pumpUntil([&] { return !pane->FavouriteRunning(); }, 30000));
  EXPECT_EQ(session->ServerCalls("r_DeleteSuchvorlage"), deletes + 1);
  EXPECT_FALSE(topics->Model().FavouriteNames().contains(QStringLiteral("Im Hintergrund")));

  // A pane closed before its save ends: the server still stores it, the answer goes nowhere.
  {
    sctest::SearchTabLayout closing{true};
    services.holdWorkers = false;
    Bind(closing, 0);
    services.holdWorkers = true;
    closing.sources->TopicDialog()->SetSelectedSources(Sources(closing.sources, {QStringLiteral("AFP")}));
    ASSERT_TRUE(closing.sources->SaveAsFavorit(QStringLiteral("Verwaist"), true));
  }
  ASSERT_EQ(services.held.size(), 1u);
  services.RunHeld();
  services.holdWorkers = false;
  QApplication::processEvents();
  EXPECT_TRUE(boxes.empty());
  sctest::SearchTabLayout again{true};
  Bind(again, 0);
  EXPECT_TRUE(again.sources->TopicDialog()->Model().FavouriteNames().contains(QStringLiteral("Verwaist")));
  Delete(again.sources, QStringLiteral("Verwaist"));
}

TEST_F(SourceSelectionPaneTest, AStalePaneReadsTheFavouritesWhenShownAndKeepsItsChoice) {
  Bind(tab, 0);
  sctest::SearchTabLayout other{true};
  Bind(other, 0);
  other.host->hide();
  const auto own = Sources(other.sources, {QStringLiteral("AFP")});
  ASSERT_EQ(own.size(), 1u);
  other.sources->TopicDialog()->SetSelectedSources(own);

  const auto chosen = Sources(tab.sources, {QStringLiteral("DPA")});
  ASSERT_EQ(chosen.size(), 1u);
  tab.sources->TopicDialog()->SetSelectedSources(chosen);
  ASSERT_TRUE(Save(tab.sources, QStringLiteral("Nur DPA"), true));
  // The document marks the other tabs' panes; here there is no document.
  other.sources->MarkFavouritesStale();
  EXPECT_FALSE(other.sources->TopicDialog()->Model().FavouriteNames().contains(QStringLiteral("Nur DPA")))
      << "a pane in the background is not rebuilt";

  other.host->show();
  QApplication::processEvents();
  EXPECT_FALSE(other.sources->FavouritesStale());
  EXPECT_TRUE(other.sources->TopicDialog()->Model().FavouriteNames().contains(QStringLiteral("Nur DPA")));
  ASSERT_EQ(other.sources->TopicDialog()->GetSelectedSourceCount(), 1) << "the user's choice stays";
  EXPECT_EQ(other.sources->TopicDialog()->GetSelectedSource(0), own[0]);
  // Neither flag set: nothing is read again.
  EXPECT_FALSE(other.sources->RefreshFavoriten(false));
  // A tab shown again whose pane never left the screen reads them as well.
  ASSERT_TRUE(Save(tab.sources, QStringLiteral("Auch DPA"), true));
  other.sources->MarkFavouritesStale();
  other.sources->RefreshAfterTabSwitch();
  EXPECT_FALSE(other.sources->FavouritesStale());
  EXPECT_TRUE(other.sources->TopicDialog()->Model().FavouriteNames().contains(QStringLiteral("Auch DPA")));

  Delete(tab.sources, QStringLiteral("Nur DPA"));
  Delete(tab.sources, QStringLiteral("Auch DPA"));
}

// A department the user unticked stays unticked when a favourite is saved
// (the favourites are read again and the sources chosen anew): the next
// search still leaves it out.
TEST_F(SourceSelectionPaneTest, AnUntickedDepartmentStaysOutOfTheSearchWhenAFavouriteIsSaved) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  CZavThemenQuellenAuswahlDlg* topics = pane->TopicDialog();
  topics->SetSelectedSources(Sources(pane, {QStringLiteral("DPA")}));
  auto search = [&] {
    tab.center->SetSuchbegriff(QString());
    zuitest::click(tab.center->GoButton(), QPoint(5, 5));
    return HitValues(tab.list, &IZavTreffer::get_m_Ressort);
  };
  ASSERT_TRUE(search().count(QStringLiteral("SPO"))) << "DPA has sports stories";

  CRessortsListCtrl* ressorts = topics->RessortList();
  int sport = -1;
  for (int i = 0; i < ressorts->count(); ++i)
    if (auto* row = static_cast<CRessortItemData*>(ressorts->GetItemData(i)); row && row->m_strKuerzel == "SPO") sport = i;
  ASSERT_GE(sport, 0);
  ressorts->scrollToItem(ressorts->item(sport));
  const QRect place = ressorts->visualItemRect(ressorts->item(sport));
  zuitest::click(ressorts->viewport(), QPoint(place.left() + 3, place.center().y()));
  ASSERT_FALSE(ressorts->GetCheck(sport)) << "the click unticked Sport";
  const std::set<QString> withoutSport = search();
  ASSERT_FALSE(withoutSport.empty());
  EXPECT_FALSE(withoutSport.count(QStringLiteral("SPO")));

  topics->FavouriteName()->setEditText(QStringLiteral("Ohne Sport"));
  topics->SaveFavourite();
  WaitForFavourite(pane);
  ASSERT_TRUE(topics->Model().FavouriteNames().contains(QStringLiteral("Ohne Sport")));
  EXPECT_EQ(search(), withoutSport) << "the favourite's saving kept the user's ticks";
  // A stale pane's refresh reads the favourites again: the ticks stay as well.
  pane->MarkFavouritesStale();
  EXPECT_TRUE(pane->RefreshFavoriten(false));
  EXPECT_EQ(search(), withoutSport);
  EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();

  Delete(pane, QStringLiteral("Ohne Sport"));
}

// A source unticked in the chosen list leaves it when the next search starts
// (the default); with the option at 0 it stays, unticked, for later.
TEST_F(SourceSelectionPaneTest, UntickedChosenSourcesLeaveTheListWhenASearchStarts) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  CZavThemenQuellenAuswahlDlg* topics = pane->TopicDialog();
  CSourceSelectionModel& model = topics->Model();
  for (DWORD option : {1u, 0u}) {
    settings.PutDWORD(kOptionPurgeQuellen, option);
    topics->SetSelectedSources(Sources(pane, {QStringLiteral("DPA"), QStringLiteral("AFP")}));
    ASSERT_EQ(model.SelectedRows().size(), 2u);
    CQuelleItemData* afp = nullptr;
    for (CQuelleItemData* row : model.SelectedRows())
      if (row->m_strKuerzel == QStringLiteral("AFP")) afp = row;
    ASSERT_TRUE(afp);
    ASSERT_TRUE(model.CheckSelectedRow(afp, false));
    ASSERT_EQ(model.SelectedRows().size(), 2u) << "unticking alone keeps the row";
    tab.center->SetSuchbegriff(QStringLiteral("Bahn"));
    zuitest::click(tab.center->GoButton(), QPoint(5, 5));
    EXPECT_EQ(model.SelectedRows().size(), option == 1 ? 1u : 2u) << "option " << option;
    EXPECT_EQ(HitSources(tab.list), (std::set<QString>{QStringLiteral("DPA")})) << "option " << option;
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
}

// With the editorial system's link, a quick search for an abbreviation finds that source alone.
TEST_F(SourceSelectionPaneTest, TheEditorialLinkLetsAnAbbreviationWinTheQuickSearch) {
  Bind(tab, 0);
  CZavThemenQuellenAuswahlDlg* topics = tab.sources->TopicDialog();
  EXPECT_FALSE(topics->GetAbbreviationWins());
  services.abbreviationWins = true;
  tab.sources->UpdateAppearance();
  EXPECT_TRUE(topics->GetAbbreviationWins());
}

// Every column of the event-date tab's source pane shows its caption box
// (title and "tick all") above its list, and every control has room.
TEST_F(SourceSelectionPaneTest, TheEventDateListsShowTheirCaptionsAndTickAll) {
  Bind(tab, 2);
  CSourceArea* area = tab.sources->Area();
  ASSERT_FALSE(area->TopicDialog()) << "the dates mode shows the category lists";
  int shown = 0;
  for (int c = 0; c < kCategoryCount; ++c) {
    CQuellenAuswahlDlg* column = area->Column(c);
    if (!column || !column->isVisible()) continue;
    SCOPED_TRACE(column->GetCaption().toStdString());
    ++shown;
    CCheckbox* box = column->CaptionBox();
    EXPECT_FALSE(column->GetCaption().isEmpty());
    EXPECT_TRUE(box->isVisible());
    EXPECT_GE(box->height(), box->fontMetrics().height()) << "the caption's text fits";
    EXPECT_GE(box->width(), std::min(box->sizeHint().width(), column->width() - 8));
    EXPECT_GE(column->List()->y(), box->geometry().bottom()) << "the list starts below its caption";
    EXPECT_LE(column->List()->geometry().bottom(), column->height() - 1) << "and ends inside its column";
    for (QWidget* child : column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_FALSE(child->isVisible() && child->geometry().isEmpty()) << child->objectName().toStdString();
  }
  ASSERT_GE(shown, 2);
  // The first column's caption box ticks every row.
  CQuellenAuswahlDlg* sources = area->Column(kCatQuellen);
  ASSERT_TRUE(sources && sources->GetCount() > 0);
  zuitest::click(sources->CaptionBox(), QPoint(5, sources->CaptionBox()->height() / 2));
  int enabled = 0;
  for (int i = 0; i < sources->GetCount(); ++i) enabled += sources->Model().At(i).enabled ? 1 : 0;
  EXPECT_EQ(sources->GetCheckedCount(), enabled);
  EXPECT_EQ(sources->CaptionBox()->GetCheck(), 1);
}

TEST_F(SourceSelectionPaneTest, ATemplatesSourcesShowAsTheChoice) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  pane->TopicDialog()->SetSelectedSources(Sources(pane, {QStringLiteral("DPA")}));
  CComPtr<IZavRechercheAgentur> agentur;
  ASSERT_EQ(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &agentur), S_OK);
  CComPtr<IZavSuchvorlageAgentur> made;
  ASSERT_EQ(agentur->MakeSuchvorlage(&made), S_OK);
  EXPECT_TRUE(pane->ApplyToSuchvorlage(made));
  LONG n = 0;
  made->get_m_NrOfQuellen(&n);
  ASSERT_EQ(n, 1);
  CComPtr<IZavQuelle> written;
  made->get_m_Quelle(0, &written);
  CComBSTR code;
  written->get_m_Kuerzel(&code);
  EXPECT_EQ(Text(code), QStringLiteral("DPA"));

  pane->TopicDialog()->SetSelectedSources({});
  EXPECT_EQ(pane->TopicDialog()->GetSelectedSourceCount(), 0);
  EXPECT_TRUE(pane->ShowSuchvorlage(made));
  EXPECT_EQ(pane->GetSelectionText(0), pane->TopicDialog()->Model().Selected().at(0)->GetText());
}

TEST_F(SourceSelectionPaneTest, ThePropertiesOfASourceShowWhatTheServerKeepsOfIt) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  const std::vector<IZavQuelle*> dpa = Sources(pane, {QStringLiteral("DPA")});
  ASSERT_EQ(dpa.size(), 1u);
  CComBSTR name;
  dpa[0]->get_m_Name(&name);
  QString shown;
  zuitest::whenModalShows([&shown](QWidget* modal) {
    if (auto* dialog = qobject_cast<CPropertiesDlg*>(modal)) shown = dialog->GetText();
    modal->close();
  });
  // As the topic dialog's properties command sends it.
  zui::sendAppMessage(pane->Area(), WM_SOURCE_PROPERTIES, zui::windowId(pane->TopicDialog()),
                      reinterpret_cast<LPARAM>(dpa[0]));
  EXPECT_TRUE(shown.contains(zui::loadString(59) + QStringLiteral(": DPA"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(zui::loadString(60) + QStringLiteral(": ") + Text(name))) << shown.toStdString();
  EXPECT_TRUE(boxes.empty());
  // Without a source nothing opens.
  EXPECT_EQ(zui::sendAppMessage(pane, WM_SOURCE_PROPERTIES, 0, 0), 1);
}

TEST_F(SourceSelectionPaneTest, CtrlQFromTheMainWindowGoesToTheQuickSearchField) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  CZavThemenQuellenAuswahlDlg* topics = pane->TopicDialog();
  topics->Tree()->setFocus();
  zui::CmdUI query(32794);
  pane->OnUpdateCommand(&query);
  EXPECT_TRUE(query.enabled());
  EXPECT_TRUE(pane->OnCommandEx(32794));
  EXPECT_TRUE(topics->SearchField()->hasFocus());
}

// Enter in the pane starts the tab's search; Enter in the quick-search field
// searches the sources only.
TEST_F(SourceSelectionPaneTest, EnterInThePaneRunsTheTabsSearch) {
  Bind(tab, 0);
  int started = 0;
  services.StartSearchHook = [&](const std::shared_ptr<CSearchRequest>&) { ++started; };
  tab.center->SetSuchbegriff(QStringLiteral("Bahn"));
  CZavThemenQuellenAuswahlDlg* topics = tab.sources->TopicDialog();
  topics->SearchField()->setFocus();
  zuitest::typeText(topics->SearchField(), QStringLiteral("a"));
  zuitest::pressKey(topics->SearchField(), Qt::Key_Return);
  zuitest::pump();
  EXPECT_EQ(started, 0);
  topics->Tree()->setFocus();
  zuitest::pressKey(topics->Tree(), Qt::Key_Return);
  EXPECT_TRUE(pumpUntil([&] { return started == 1; }, 10000));
  EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
}

TEST_F(SourceSelectionPaneTest, CtrlEAndAltEnterShowTheFocusedSourcesProperties) {
  Bind(tab, 0);
  CDlgSourceSelection* pane = tab.sources;
  CZavThemenQuellenAuswahlDlg* topics = pane->TopicDialog();
  topics->SetSelectedSources(Sources(pane, {QStringLiteral("DPA")}));
  CQuelleListCtrl* selected = topics->SelectedList();
  int row = -1;
  for (int i = 0; i < selected->count() && row < 0; ++i)
    if (auto* data = static_cast<CQuelleItemData*>(selected->GetItemData(i)); data && data->m_strKuerzel == "DPA")
      row = i;
  ASSERT_GE(row, 0);
  selected->setFocus();
  selected->setCurrentRow(row);
  zui::CmdUI properties(CSourceArea::kCmdProperties);
  pane->OnUpdateCommand(&properties);
  EXPECT_TRUE(properties.enabled());

  const std::vector<std::pair<Qt::Key, Qt::KeyboardModifier>> keys = {{Qt::Key_E, Qt::ControlModifier},
                                                                      {Qt::Key_Return, Qt::AltModifier},
                                                                      {Qt::Key_Enter, Qt::AltModifier}};
  for (const auto& [key, modifier] : keys) {
    QString shown;
    zuitest::whenModalShows([&shown](QWidget* modal) {
      if (auto* dialog = qobject_cast<CPropertiesDlg*>(modal)) shown = dialog->GetText();
      modal->close();
    });
    QTest::keyClick(selected, key, modifier);
    EXPECT_TRUE(shown.contains(zui::loadString(59) + QStringLiteral(": DPA"))) << key;
  }

  // On the tree no source is marked: the command is off and the key opens nothing.
  topics->Tree()->setFocus();
  pane->OnUpdateCommand(&properties);
  EXPECT_FALSE(properties.enabled());
  // A dialog opened by mistake would block the key; this closes and counts it.
  int opened = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++opened;
      modal->close();
    }
  });
  closer.start(10);
  QTest::keyClick(topics->Tree(), Qt::Key_E, Qt::ControlModifier);
  closer.stop();
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(boxes.empty());
}

} // namespace
