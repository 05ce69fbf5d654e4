// The hit list of a search tab hands every search it gets to the panes that
// follow it: in a layout of the search center, the list, the extra-features
// pane and the external search pane, against zavserver with external
// providers, a search of the search center reaches the extra-features
// pane's tabs and the external search pane's label.
#include "uikit/Strings.h"
#include "Controls/dialogs/EFXTPTabControl.h"
#include "SearchCenter/SearchTabLayout.h"
#include "SearchCenter/ServerServices.h"
#include "FrameLayouts/ZavSplitters.h"
#include "FrameManager/PaneTitleWnd.h"
#include "SearchPanes/DlgExternSearch.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "SearchPanes/DlgSimilarImageParameterPane.h"
#include "SearchPanes/DlgStatistics.h"
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "PaneSearches.h"
#include "ServerPaneSettings.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

namespace {

using zuitest::pumpUntil;

// Every frame id in the layout maps to the widget built for it. The ids must agree in three
// places: this switch, the nodes the test builds and the FindByFrameId lookups. An id the switch
// doesn't know gives null instead of a widget.
class FollowersFactory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 139: return new CDlgSearchCenter;
      case 143: return new CDlgList;
      case 852: return new CDlgExtraFeatures;
      case 1022: return new CDlgExternSearch;
      case 177: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  // Deletes what CreateFrame made with new, so the factory is both source and sink of the widgets.
  // The nodes keep its address; the tests declare it before the root, so it is still alive when
  // the tree is torn down.
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

TEST(ListFollowers, ASearchOfTheTabReachesTheExtraFeaturesAndTheExternalSearch) {
  // The external search pane's label is compared with its German text below, so the language has
  // to be set before the panes are built.
  zui::setLanguage(zui::Language::German);
  auto server = CServerSession::StartWithExternProviders({{"EXTA", "Archiv A"}});
  ASSERT_TRUE(server->SignedIn());
  // This one story decides both searches of the test: it holds "Standseilbahn", so the first
  // search has a hit, and it lacks "Zahnradbahnfahrplan", so the second has none.
  server->AddMessage("DPA", "Standseilbahn eröffnet");
  sctest::Settings settings;
  sctest::ServerServices services{*server};
  ServerPaneSettings paneSettings{server->Connection()};
  FMSelectTheme(0);
  FollowersFactory factory;
  // The nodes are built from the leaves up, since a splitter takes its two children in the
  // constructor: the root splits the search center from the result, the result splits the list
  // from the lower part, and that holds the two follower panes. Only the root sits in a smart
  // pointer; the test deletes no inner node itself.
  auto* center = new CFMFrameInfoDialog(2, "SearchCenter", &factory, 139);
  auto* list = new CFMFrameInfoDialog(3, "List", &factory, 143);
  auto* extra = new CFMFrameInfoDialog(4, "ExtraFeatures", &factory, 852);
  auto* externSearch = new CFMFrameInfoDialog(5, "Metasearch", &factory, 1022);
  auto* lower = new CFMFrameInfoSplitter(6, "Lower", &factory, 177, 1, 3, extra, externSearch);
  lower->SetSplitPos(200);
  auto* result = new CFMFrameInfoSplitter(7, "Result", &factory, 177, 1, 3, list, lower);
  result->SetSplitPos(200);
  auto root = std::make_unique<CFMFrameInfoSplitter>(1, "Root", &factory, 177, 1, 3, center, result);
  root->SetSplitPos(160);
  auto host = std::make_unique<sctest::HostView>();
  host->root = root.get();
  host->resize(1000, 700);
  // The panes' windows are fetched with GetWindow only after this call, which builds the tree
  // inside the host. The frame then gets the host's full 1000 by 700 area once the host is shown.
  CFMFrameBase* frame = root->Create(root.get(), host.get());
  root->UpdateAppearance();
  host->show();
  if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
  auto* searchCenter = dynamic_cast<CDlgSearchCenter*>(root->FindByFrameId(139)->GetWindow());
  auto* listPane = dynamic_cast<CDlgList*>(root->FindByFrameId(143)->GetWindow());
  auto* extraPane = dynamic_cast<CDlgExtraFeatures*>(root->FindByFrameId(852)->GetWindow());
  auto* externPane = dynamic_cast<CDlgExternSearch*>(root->FindByFrameId(1022)->GetWindow());
  // A dynamic_cast to the wrong pane class gives null, so a mix-up of ids ends here rather than in
  // a crash further down.
  ASSERT_TRUE(searchCenter && listPane && extraPane && externPane);

  ASSERT_TRUE(searchCenter->InitForTab(0, 0, true));
  // InitForTab returns while the search center may still be binding, so events are pumped until
  // that ends. Setting the term and pressing the button come only after it.
  ASSERT_TRUE(pumpUntil([&] { return !searchCenter->IsBinding(); }, 30000));
  searchCenter->SetSuchbegriff(QStringLiteral("Standseilbahn"));
  // No events are pumped between this click and the checks below: the search and its hand-over to
  // the panes are expected to be finished when the click returns.
  zuitest::click(searchCenter->GoButton(), QPoint(5, 5));
  // The comparisons below are of raw interface pointers, so the panes must hold the very same
  // search, not an equal one. Keeping a reference here also means the address can't be reused by a
  // later search, which would make the checks after the second search pass by chance.
  const CComQIPtr<IZavSuche> search(listPane->GetSearch().get());
  ASSERT_TRUE(search);
  EXPECT_EQ(extraPane->GetSuche(), search.p);
  EXPECT_EQ(extraPane->GetKind(), 0);
  EXPECT_EQ(extraPane->Control()->GetStatisticsSuche(), search.p);
  EXPECT_EQ(externPane->Label()->text(), QStringLiteral("Weitere Suchergebnisse für \"Standseilbahn\" anzeigen in:"));
  EXPECT_TRUE(externPane->ShouldShow());

  // The search left the pane's busy animation playing, to stop 6 s later.
  CZavExtraFeaturesControlDlg& control = *extraPane->Control();
  EXPECT_TRUE(control.IsAnimating());
  ASSERT_TRUE(control.AnimationStopTimer()->isActive());
  EXPECT_EQ(control.AnimationStopTimer()->interval(), 6000);
  // Raises the timer's signal by name, which spares the test the six seconds of waiting.
  // QTimer::timeout is a private signal and can't be emitted directly from here. Slots connected
  // directly have run when the call returns, so the next line can check at once.
  QMetaObject::invokeMethod(control.AnimationStopTimer(), "timeout");
  EXPECT_FALSE(control.IsAnimating());

  // A search without hits: the list keeps its search, and so does the pane,
  // busy only while the search ran.
  bool busyDuringTheBox = false;
  // The handler stands in for the modal box, which would otherwise block the test. It notes
  // whether the animation plays at the moment the box would open, and answers with OK so that the
  // search goes on.
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest&) {
    busyDuringTheBox = control.IsAnimating();
    return IDOK;
  });
  searchCenter->SetSuchbegriff(QStringLiteral("Zahnradbahnfahrplan"));
  zuitest::click(searchCenter->GoButton(), QPoint(5, 5));
  // The handler captures locals by reference, so it has to be replaced before they go out of
  // scope; otherwise a later message box would call into dead variables.
  zui::setMessageBoxHandler(previous);
  EXPECT_TRUE(busyDuringTheBox) << "the no-hits box came after the search, with the animation still playing";
  // The failed search must not replace the earlier one anywhere: the list, the pane and the pane's
  // statistics are each compared with the pointer taken after the first search.
  EXPECT_EQ(CComQIPtr<IZavSuche>(listPane->GetSearch().get()).p, search.p);
  EXPECT_EQ(extraPane->GetSuche(), search.p);
  EXPECT_EQ(extraPane->Control()->GetStatisticsSuche(), search.p) << "the pane still shows the list's search";
  EXPECT_TRUE(control.AnimationStopTimer()->isActive());
  // The order of the three steps matters: the services are joined while the panes still exist,
  // then the tree goes, and last the host view in which its frames were created.
  services.JoinAll();
  root.reset();
  host.reset();
}

// The list beside the statistics and the picture properties, which share a
// splitter below the list's title with its two entries, and the extra features.
class PicturesFactory : public IFrameFactory {
 public:
  // Besides the plain splitter 177 for the root, 120 and 189 have splitter classes of their own.
  // The title entries below name 120 as the frame to act on, and the title window is reached
  // through 189.
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 143: return new CDlgList;
      case 145: return new CDlgStatistics;
      case 921: return new CDlgSimilarImageParameterPane;
      case 852: return new CDlgExtraFeatures;
      case 120: return new CSplitterStatsUndSImgParam;
      case 189: return new CSplitterStatsUndListe;
      case 177: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

// Searches titles for a term in a single source, so two calls with the same term differ only in
// the agency. Returns null when no template could be made or the search gave nothing; the caller
// has to check.
CComPtr<IZavSuche> SearchIn(CServerSession& server, IZavRechercheAgentur* session, const char16_t* term,
                            const char16_t* source) {
  CComPtr<IZavSuchvorlageAgentur> vorlage = server.AgencyTemplate(session, term);
  if (!vorlage) return nullptr;
  vorlage->AddQuelle(CComBSTR(source));
  USHORT errorPos = 0;
  CComPtr<IZavSuche> found;
  // A failure is recorded with EXPECT because the ASSERT macros return without a value and so
  // can't be used in a function that returns one.
  EXPECT_EQ(session->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &found), S_OK);
  return found;
}

// Hands searches to the list directly, without a search center, and watches three followers: the
// title entry, the picture pane and the picture tab of the extra features.
TEST(ListFollowers, ThePicturePropertiesAreOfferedOnlyForASearchWhoseSourcesDeliverPictures) {
  zui::setLanguage(zui::Language::German);
  auto server = CServerSession::Start();
  ASSERT_TRUE(server->SignedIn());
  server->AddMessage("AFP", "Seilbahn am Gletscher");
  server->AddMessage("DPA", "Seilbahn im Tal");
  sctest::Settings settings;
  sctest::ServerServices services{*server};
  ServerPaneSettings paneSettings{server->Connection()};
  FMSelectTheme(0);
  PicturesFactory factory;
  auto* statistics = new CFMFrameInfoDialog(10, "Statistics", &factory, 145);
  auto* pictures = new CFMFrameInfoDialog(11, "SImgParam", &factory, 921);
  auto* statsImage = new CFMFrameInfoSplitter(12, "SplStatsUndSImgParam", &factory, 120, 1, 4, statistics, pictures);
  // State 0 is closed and 1 is open, as the checks of GetPaneState below show. Both lower panes
  // start closed, and the outer splitter starts with only the list open.
  statsImage->SetPaneStates(0, 0);
  auto* list = new CFMFrameInfoDialog(13, "List", &factory, 143);
  auto* statsList = new CFMFrameInfoSplitter(14, "SplStatsUndListe", &factory, 189, 1, 4, statsImage, list);
  statsList->SetPaneStates(0, 1);
  auto* title = new CZavTitleProperties(QStringLiteral("Artikel"), 2, 0, 38, 39, 1);
  // The order of the ids fixes the order of the entries, so the pictures' entry is at index 1. It
  // starts disabled, so that finding it enabled later proves that the search switched it on.
  for (int frameId : {145, 921}) {
    CFMTitleButton entry;
    entry.kind = 0;
    entry.frameId = frameId;
    entry.frameIds = {120};
    entry.text = zui::loadString(frameId == 145 ? 545 : 278);
    entry.enabled = frameId == 145;
    title->m_buttons.push_back(entry);
  }
  statsList->SetTitleProperties(title);
  auto* extra = new CFMFrameInfoDialog(15, "ExtraFeatures", &factory, 852);
  auto root = std::make_unique<CFMFrameInfoSplitter>(1, "Root", &factory, 177, 1, 3, statsList, extra);
  root->SetSplitPos(400);
  auto host = std::make_unique<sctest::HostView>();
  host->root = root.get();
  host->resize(1000, 700);
  CFMFrameBase* frame = root->Create(root.get(), host.get());
  root->UpdateAppearance();
  host->show();
  if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
  auto* listPane = dynamic_cast<CDlgList*>(root->FindByFrameId(143)->GetWindow());
  auto* picturePane = dynamic_cast<CDlgSimilarImageParameterPane*>(root->FindByFrameId(921)->GetWindow());
  auto* extraPane = dynamic_cast<CDlgExtraFeatures*>(root->FindByFrameId(852)->GetWindow());
  auto* statsListSplitter = dynamic_cast<CFMSplitterBase*>(root->FindByFrameId(189)->GetWindow());
  ASSERT_TRUE(listPane && picturePane && extraPane && statsListSplitter);
  CFMPaneTitleWnd* titleWnd = statsListSplitter->GetPaneTitleWnd();
  ASSERT_TRUE(titleWnd && titleWnd->GetProperties());
  // This is a reference into the title's vector of buttons, so it sees every later change of the
  // entry. It stays valid only as long as no button is added to or removed from that vector.
  CFMTitleButton& entry = titleWnd->GetProperties()->m_buttons[1];
  ASSERT_EQ(entry.frameId, 921);
  CZavExtraFeaturesControlDlg& control = *extraPane->Control();
  auto pictureTabOn = [&] { return control.IsTabEnabled(extrafeatures::kPicture); };

  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
  const CComPtr<IZavSuche> withPictures = SearchIn(*server, session, u"Seilbahn", u"AFP");
  const CComPtr<IZavSuche> textOnly = SearchIn(*server, session, u"Seilbahn", u"DPA");
  ASSERT_TRUE(withPictures && textOnly);
  // Both searches have exactly one hit, so whatever the panes do differently below comes from the
  // source and not from an empty result.
  ASSERT_EQ(HitsOf(withPictures), 1);
  ASSERT_EQ(HitsOf(textOnly), 1);

  // Before any search there is nothing to filter.
  EXPECT_FALSE(picturePane->IsAvailable());

  // A picture agency's search: the entry is on, and opening the pane from
  // it keeps the choice for the kind of search and marks the entry open.
  listPane->SetSuche(withPictures, nullptr, 0, nullptr, QString());
  EXPECT_TRUE(entry.enabled);
  EXPECT_TRUE(picturePane->IsAvailable());
  EXPECT_TRUE(pictureTabOn());
  ASSERT_TRUE(titleWnd->OnTabButton(921, 1, entry.frameIds));
  EXPECT_EQ(picturePane->GetPaneState(), 1);
  EXPECT_EQ(FrameServices().GetDlgPlacement(picturePane->GetDisplayMode(), QStringLiteral("SimilarImageParameter")), 1u);
  // Opens the pane once more by the other way, so that the entry surely carries its open mark. The
  // text search below then has a mark to clear.
  picturePane->SetEnabled(1, 0);
  EXPECT_EQ(entry.state, 1) << "opened without keeping it, the entry shows it open";
  // The picture tab is made the active one on purpose: only then does switching it off force the
  // control to move to another tab.
  control.SelectTab(extrafeatures::kPicture, -1);
  ASSERT_EQ(control.GetActiveTab(), extrafeatures::kPicture);

  // A text agency's search: the entry goes off and loses its open mark, the
  // pane closes (the kept choice stays the user's), and the extra features'
  // picture tab goes off, giving way to another tab.
  listPane->SetSuche(textOnly, nullptr, 0, nullptr, QString());
  EXPECT_FALSE(entry.enabled);
  EXPECT_EQ(entry.state, 0);
  EXPECT_EQ(picturePane->GetPaneState(), 0);
  EXPECT_EQ(FrameServices().GetDlgPlacementValue(picturePane->GetDisplayMode(), QStringLiteral("SimilarImageParameter"),
                                                 QStringLiteral("Height")),
            static_cast<DWORD>(CDlgSimilarImageParameterPane::kHeight))
      << "closing keeps its height";
  EXPECT_FALSE(picturePane->IsAvailable());
  // The pane's current state and the stored choice are two values: the first is now 0, the second
  // still 1. Writing the forced closing into the store would lose what the user chose.
  EXPECT_EQ(FrameServices().GetDlgPlacement(picturePane->GetDisplayMode(), QStringLiteral("SimilarImageParameter")), 1u);
  EXPECT_FALSE(pictureTabOn());
  EXPECT_NE(control.GetActiveTab(), extrafeatures::kPicture);
  EXPECT_FALSE(control.Tabs()->widget(extrafeatures::kPicture)->isEnabled());

  // Pictures again: offered again.
  listPane->SetSuche(withPictures, nullptr, 0, nullptr, QString());
  EXPECT_TRUE(entry.enabled);
  EXPECT_TRUE(pictureTabOn());
  services.JoinAll();
  root.reset();
  host.reset();
}

} // namespace
