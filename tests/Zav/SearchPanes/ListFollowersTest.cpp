// The hit list of a search tab hands every search it gets to the panes that
// follow it: in a layout of the search center, the list, the extra-features
// pane and the external search pane, against zavserver with external
// providers, a search of the search center reaches the extra-features
// pane's tabs and the external search pane's label.
#include "SearchCenter/SearchTabLayout.h"
#include "SearchCenter/ServerServices.h"
#include "SearchPanes/DlgExternSearch.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "ServerPaneSettings.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

namespace {

using zuitest::pumpUntil;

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
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

TEST(ListFollowers, ASearchOfTheTabReachesTheExtraFeaturesAndTheExternalSearch) {
  zui::setLanguage(zui::Language::German);
  auto server = CServerSession::StartWithExternProviders({{"EXTA", "Archiv A"}});
  ASSERT_TRUE(server->SignedIn());
  server->AddMessage("DPA", "Standseilbahn eröffnet");
  sctest::Settings settings;
  sctest::ServerServices services{*server};
  ServerPaneSettings paneSettings{server->Connection()};
  FMSelectTheme(0);
  FollowersFactory factory;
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
  CFMFrameBase* frame = root->Create(root.get(), host.get());
  root->UpdateAppearance();
  host->show();
  if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
  auto* searchCenter = dynamic_cast<CDlgSearchCenter*>(root->FindByFrameId(139)->GetWindow());
  auto* listPane = dynamic_cast<CDlgList*>(root->FindByFrameId(143)->GetWindow());
  auto* extraPane = dynamic_cast<CDlgExtraFeatures*>(root->FindByFrameId(852)->GetWindow());
  auto* externPane = dynamic_cast<CDlgExternSearch*>(root->FindByFrameId(1022)->GetWindow());
  ASSERT_TRUE(searchCenter && listPane && extraPane && externPane);

  ASSERT_TRUE(searchCenter->InitForTab(0, 0, true));
  ASSERT_TRUE(pumpUntil([&] { return !searchCenter->IsBinding(); }, 30000));
  searchCenter->SetSuchbegriff(QStringLiteral("Standseilbahn"));
  zuitest::click(searchCenter->GoButton(), QPoint(5, 5));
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
  QMetaObject::invokeMethod(control.AnimationStopTimer(), "timeout");
  EXPECT_FALSE(control.IsAnimating());

  // A search without hits: the list keeps its search, and so does the pane,
  // busy only while the search ran.
  bool busyDuringTheBox = false;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest&) {
    busyDuringTheBox = control.IsAnimating();
    return IDOK;
  });
  searchCenter->SetSuchbegriff(QStringLiteral("Zahnradbahnfahrplan"));
  zuitest::click(searchCenter->GoButton(), QPoint(5, 5));
  zui::setMessageBoxHandler(previous);
  EXPECT_TRUE(busyDuringTheBox) << "the no-hits box came after the search, with the animation still playing";
  EXPECT_EQ(CComQIPtr<IZavSuche>(listPane->GetSearch().get()).p, search.p);
  EXPECT_EQ(extraPane->GetSuche(), search.p);
  EXPECT_EQ(extraPane->Control()->GetStatisticsSuche(), search.p) << "the pane still shows the list's search";
  EXPECT_TRUE(control.AnimationStopTimer()->isActive());
  services.JoinAll();
  root.reset();
  host.reset();
}

} // namespace
