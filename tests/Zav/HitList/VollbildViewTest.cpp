// The full-screen view, offscreen: the picture fetched only when the shown
// attachment changes, ignored calls, the text of a missing picture, turning,
// the player for a video, Escape, and saving the full picture.
#include "HitList/PictureList/VollbildView.h"
#include "HitList/TLPaintManager.h"
#include "PictureListFixture.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

namespace {

using picturetest::CFakeGalleryHit;
using namespace zuitest;

class CFakeVollbildOwner : public IVollbildOwner {
 public:
  CTLPaintManager& GetPaintManager() override { return TLPaintManager(0); }
  QImage GetAttachmentPicture(IZavTreffer*, int, const QString& format) override {
    formats.push_back(format);
    return picture;
  }
  bool IsPlayableVideo(IZavTreffer*, int) override { return true; }
  void NotifyTrefferSelected(int index) override { asked.push_back(index); }
  void LeaveFullScreen() override { ++left; }
  bool ShowContextMenu(QPoint) override { return false; }

  QImage picture = QImage(400, 200, QImage::Format_RGB32);
  std::vector<QString> formats;
  std::vector<int> asked;
  int left = 0;
};

class VollbildViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    owner.picture.fill(Qt::darkCyan);
    view.SetOwner(&owner);
    view.resize(600, 600);
    view.show();
    pump();
  }
  void Paint() {
    view.repaint();
    pump();
  }
  CFakeVollbildOwner owner;
  CVollbildView view;
};

TEST_F(VollbildViewTest, ThePictureIsFetchedOnlyWhenTheShownAttachmentChanges) {
  view.SetTrefferCount(1);
  EXPECT_EQ(owner.asked, (std::vector<int>{0})) << "the view asks for row 0";
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs, u"BILD"_qs});
  view.SetShownAttachment(hit, 1, 0);
  view.SetShownAttachment(hit, 0, -1);
  Paint();
  EXPECT_EQ(view.PictureRequests(), 0) << "row 1 and attachment -1 are ignored";
  view.SetShownAttachment(hit, 0, 0);
  Paint();
  Paint();
  EXPECT_EQ(view.PictureRequests(), 1);
  EXPECT_EQ(owner.formats, (std::vector<QString>{u"SNAPS"_qs}));
  view.SetShownAttachment(hit, 0, 0);
  Paint();
  EXPECT_EQ(view.PictureRequests(), 1) << "the same again changes nothing";
  EXPECT_EQ(view.PictureRect(), QRect(0, 150, 600, 300));
  view.Rotate(true);
  EXPECT_EQ(view.PictureRect(), QRect(150, 0, 300, 600)) << "fitted again with its new width and height";
  view.SetShownAttachment(hit, 0, 1);
  Paint();
  EXPECT_EQ(view.PictureRequests(), 2);
}

TEST_F(VollbildViewTest, AnAttachmentWithoutAScreenPictureSaysSo) {
  owner.picture = QImage();
  view.SetShownAttachment(CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs}), 0, 0);
  Paint();
  EXPECT_TRUE(view.Picture().isNull());
  EXPECT_TRUE(view.PictureRect().isEmpty());
  const QImage shot = grabWidget(&view);
  int ink = 0;
  const QRgb back = shot.pixel(5, 5);
  for (int x = 100; x < 500; ++x) ink += shot.pixel(x, 300) != back ? 1 : 0;
  EXPECT_GT(ink, 0) << "the text across the middle";
}

TEST_F(VollbildViewTest, AVideoPlaysInThePlayerAndAPictureClosesIt) {
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Film"_qs, {u"VIDEO"_qs, u"BILD"_qs});
  view.SetShownAttachment(hit, 0, 0);
  EXPECT_TRUE(view.IsVideo());
  EXPECT_TRUE(view.IsPlayerShown());
  view.SetShownAttachment(hit, 0, 1);
  EXPECT_FALSE(view.IsVideo());
  EXPECT_FALSE(view.IsPlayerShown());
  view.SetShownAttachment(hit, 0, 0);
  EXPECT_TRUE(view.IsPlayerShown()) << "shown again for the next video";
}

TEST_F(VollbildViewTest, EscapeLeavesFullScreen) {
  view.setFocus();
  pressKey(&view, Qt::Key_A);
  EXPECT_EQ(owner.left, 0);
  pressKey(&view, Qt::Key_Escape);
  EXPECT_EQ(owner.left, 1);
  zui::CmdUI rotate(CVollbildView::kCmdRotateLeft), send(32847);
  view.OnUpdateCmdUI(rotate);
  view.OnUpdateCmdUI(send);
  EXPECT_FALSE(rotate.enabled()) << "nothing to turn yet";
  EXPECT_FALSE(send.enabled()) << "no action behind it: off";
}

TEST_F(VollbildViewTest, SavingWritesTheFullPicture) {
  QTemporaryDir dir;
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  view.SetShownAttachment(hit, 0, 0);
  const QString path = dir.filePath(u"bild.jpg"_qs);
  ASSERT_TRUE(view.SavePictureTo(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("picture bytes"));
}

} // namespace
