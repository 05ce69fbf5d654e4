// The full-text pane's attachment list: a picture attachment of the held hit
// shown across the pane in the full view, stepping on through the hit's
// attachments, the commands going to the list while it shows, and Esc, a
// new hit or the layout option bringing the text back.
#include "../HitList/PictureListFixture.h"
#include "FrameManager/ListDialog.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/PictureList/VollbildView.h"
#include "Message/DlgText.h"
#include "Message/MessageServices.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

using zuitest::pump;

class AttachmentServices : public IMessageServices {
 public:
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int id) override {
    if (id == msgopt::LayoutViewInAttachment) return layoutView;
    return id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat ? 5 : 1;
  }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()>) override { return false; }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  DWORD layoutView = 0;
};

class DlgTextAttachmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageServices(&services);
    pane.resize(600, 400);
    pane.show();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.isVisible(); }));
  }
  void TearDown() override { SetMessageServices(nullptr); }

  AttachmentServices services;
  CDlgText pane;
};

TEST_F(DlgTextAttachmentTest, APictureShowsAcrossThePaneAndStepsThroughTheHitsAttachments) {
  CComPtr<IZavTreffer> hit = picturetest::CFakeGalleryHit::Make(u"Bilder"_qs, {u"BILD"_qs, u"BILD"_qs, u"BILD"_qs});
  pane.SetTreffer(hit, true, 0, false, false);
  ASSERT_TRUE(pane.IsTextShown());
  EXPECT_EQ(pane.AttachmentList(), nullptr) << "made only when an attachment shows";

  // Indexes the hit does not have change nothing.
  for (int index : {-1, 3, 7}) {
    pane.ShowAttachment(index);
    EXPECT_TRUE(pane.IsTextShown()) << index;
    EXPECT_EQ(pane.ShownAttachment(), -2) << index;
  }

  pane.ShowAttachment(1);
  CZavTrefferListeDlg* list = pane.AttachmentList();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(pane.IsTextShown());
  EXPECT_EQ(pane.ShownAttachment(), 1);
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(pane.Display()->isVisible());
  EXPECT_EQ(list->geometry(), pane.rect());
  EXPECT_EQ(list->GetDisplayMode(), 5) << "the full view";
  EXPECT_EQ(list->FullViewAttachment(), 1) << "the attachment asked for, not the hit's first";
  // The picture loads on the list's worker, the loading animation running until it is here.
  auto* full = dynamic_cast<CVollbildView*>(list->Active() ? list->Active()->GetWnd() : nullptr);
  ASSERT_NE(full, nullptr);
  (void)full->grab(); // painted as the screen would
  EXPECT_TRUE(full->IsWaitingForPicture());
  EXPECT_TRUE(full->IsAnimationRunning()) << "the full view shows that its picture is loading";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !full->IsAnimationRunning(); }));
  EXPECT_FALSE(full->IsWaitingForPicture());

  // While the list shows, it takes the commands: its "next picture" steps on,
  // and the pane's find in the text does nothing.
  EXPECT_TRUE(pane.OnCommandEx(CVollbildView::kCmdNextPicture));
  EXPECT_EQ(list->FullViewAttachment(), 2);
  zui::CmdUI find(57636);
  pane.OnUpdateCommand(&find);
  EXPECT_FALSE(find.enabled());
  EXPECT_FALSE(pane.FindText(u"Bild"_qs, 1));

  // Esc in the full view goes back to the text, not to another presentation of the list.
  QWidget* view = list->Active() ? list->Active()->GetWnd() : nullptr;
  ASSERT_NE(view, nullptr);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(view, &escape);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.IsTextShown(); }));
  EXPECT_EQ(pane.ShownAttachment(), -2);
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(pane.Display()->isVisible());
  EXPECT_EQ(list->GetDisplayMode(), 5) << "the list stays in its full view for the next picture";
}

TEST_F(DlgTextAttachmentTest, ANewHitTheTextIndexOrTheLayoutOptionBringBackTheText) {
  CComPtr<IZavTreffer> first = picturetest::CFakeGalleryHit::Make(u"Eins"_qs, {u"BILD"_qs, u"BILD"_qs});
  CComPtr<IZavTreffer> second = picturetest::CFakeGalleryHit::Make(u"Zwei"_qs, {u"BILD"_qs});
  pane.SetTreffer(first, true, 0, false, false);

  pane.ShowAttachment(0);
  ASSERT_FALSE(pane.IsTextShown());
  pane.ShowAttachment(-2);
  EXPECT_TRUE(pane.IsTextShown());

  pane.ShowAttachment(1);
  ASSERT_FALSE(pane.IsTextShown());
  pane.SetTreffer(second, true, 0, false, false);
  EXPECT_TRUE(pane.IsTextShown()) << "another hit shows its text";

  pane.ShowAttachment(0);
  ASSERT_FALSE(pane.IsTextShown());
  pane.UpdateAppearance();
  EXPECT_FALSE(pane.IsTextShown()) << "pictures show here while the attachment pane has no layout view";
  services.layoutView = 1;
  pane.UpdateAppearance();
  EXPECT_TRUE(pane.IsTextShown());

  // Without a hit there is nothing to show.
  pane.SetTreffer(nullptr, true, 0, false, false);
  pane.ShowAttachment(0);
  EXPECT_TRUE(pane.IsTextShown());
}

TEST_F(DlgTextAttachmentTest, WithoutAListMakerAPictureLeavesTheTextShown) {
  IListDialogs* installed = ListDialogs();
  SetListDialogs(nullptr);
  CComPtr<IZavTreffer> hit = picturetest::CFakeGalleryHit::Make(u"Bilder"_qs, {u"BILD"_qs});
  pane.SetTreffer(hit, true, 0, false, false);
  pane.ShowAttachment(0);
  SetListDialogs(installed);
  EXPECT_TRUE(pane.IsTextShown());
  EXPECT_EQ(pane.ShownAttachment(), -2);
  EXPECT_EQ(pane.AttachmentList(), nullptr);
  EXPECT_TRUE(pane.Display()->isVisible());
}

} // namespace
