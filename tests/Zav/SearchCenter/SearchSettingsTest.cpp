// The search settings line: where its two labels go, the hit-list link's
// text and option, and the links that need panes the tab does not have.
#include "Controls/common/ControlMessages.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/DlgSearchSettings.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "SearchCenterFixture.h"

namespace {

TEST(SearchSettings, LabelPlaces) {
  const auto [settings, hitList] = CDlgSearchSettings::LabelRects(84, 20);
  EXPECT_EQ(settings, QRect(14, 0, 56, 20));
  EXPECT_EQ(hitList, QRect(14, 0, 0, 20));
  const auto [wideSettings, wideHitList] = CDlgSearchSettings::LabelRects(600, 24);
  EXPECT_EQ(wideSettings, QRect(100, 0, 486, 24));
  EXPECT_EQ(wideHitList, QRect(14, 0, 86, 24));
  EXPECT_LT(CDlgSearchSettings::LabelRects(60, 20).second.width(), 0); // shown as empty
}

TEST(SearchSettings, TheHitListLinkItsOptionAndLinksWithoutTheirPanes) {
  sctest::Settings settings;
  sctest::Host host;
  auto* pane = new CDlgSearchSettings; // owned by the host
  pane->CreateDlg(&host);
  pane->setGeometry(0, 0, 600, 24);
  pane->show();
  settings.PutDWORD(kOptionSSShowCurrentSettings, 1);
  pane->UpdateAppearance();
  pane->SetHitListText(QStringLiteral("42 Treffer"));
  EXPECT_EQ(pane->HitListLabel()->GetHtmlText(),
            QStringLiteral("<B><A HREF=10 TITLE=\"Trefferliste anzeigen\">42 Treffer</A></B>"));
  EXPECT_TRUE(pane->HitListLabel()->isVisible());
  settings.PutDWORD(kOptionSSShowCurrentSettings, 0);
  pane->UpdateAppearance();
  EXPECT_FALSE(pane->HitListLabel()->isVisible());
  EXPECT_TRUE(pane->SettingsLabel()->isVisible());
  // A summary link in a tab without the result splitters is not handled; the hit-list link is.
  EXPECT_EQ(zui::sendAppMessage(pane, WM_HTMLLINK, 3, 0), 0);
  EXPECT_EQ(zui::sendAppMessage(pane, WM_HTMLLINK, CDlgSearchSettings::kHitListLink, 0), 1);
}

} // namespace
