// Fitting, blending, transparency, HTML edits, the font zoom and the message
// box that holds back the connection repair.
#include "AppTestSupport.h"
#include "app/drawing/DrawingHelpers.h"
#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"
#include "uikit/MessageBox.h"
#include "uikit/AppMessage.h"
#include "uikit/Resources.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

namespace {

TEST(DrawingHelpersTest, FitKeepsTheAspectAndPlaces) {
  // The 200 by 100 picture goes into a 100 by 100 box. The width limits it, so the factor is one
  // half and the size 100 by 50. Centred, the 50 free rows are split: top 20 + 25 = 45, bottom 95.
  zui::Rect rect{0, 0, 200, 100};
  FitRectKeepAspect(rect, 10, 20, 110, 120, kFitCenterX | kFitCenterY);
  EXPECT_EQ(rect, (zui::Rect{10, 45, 110, 95}));
  rect = {0, 0, 200, 100};
  // Aligned to the bottom, all 50 free rows lie above: top 120 - 50 = 70.
  FitRectKeepAspect(rect, 10, 20, 110, 120, kFitRight | kFitBottom);
  EXPECT_EQ(rect, (zui::Rect{10, 70, 110, 120}));
  // Here the height limits: 100 / 20 = 5, so the width becomes 10 * 5 = 50. Without flags the
  // picture stays at the left and top.
  rect = {0, 0, 10, 20};
  FitRectKeepAspect(rect, 0, 0, 100, 100, 0);
  EXPECT_EQ(rect, (zui::Rect{0, 0, 50, 100})) << "small pictures are enlarged";
}

TEST(DrawingHelpersTest, BlendsAndTints) {
  // The percentage is the share the second colour keeps: 0 replaces it by the first, 100 leaves it
  // alone, and 50 gives 200 / 2 = 100 in both channels.
  for (auto [percent, expected] : {std::pair{0, RGB(200, 0, 0)}, {100, RGB(0, 0, 200)}, {50, RGB(100, 0, 100)}}) {
    COLORREF colour = RGB(0, 0, 200);
    BlendColor(RGB(200, 0, 0), colour, percent);
    EXPECT_EQ(colour, expected) << percent;
  }
  QImage red(2, 2, QImage::Format_RGB32);
  red.fill(qRgb(200, 0, 0));
  // Pixels are compared without their top byte, which is alpha in a QImage. COLORREF and QRgb also
  // keep red and blue in opposite places, so each side needs its own macro or function.
  EXPECT_EQ(TintBitmap(red, RGB(0, 0, 200), 50).pixel(1, 1) & 0xFFFFFF, qRgb(100, 0, 100) & 0xFFFFFFu);
}

TEST(DrawingHelpersTest, TransparentPixelsAreLeftOutAndThePictureStays) {
  QImage picture(2, 1, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(255, 0, 255));
  picture.setPixel(1, 0, qRgb(10, 20, 30));
  QImage canvas(2, 1, QImage::Format_RGB32);
  canvas.fill(qRgb(1, 2, 3));
  {
    // The inner scope ends the painter before the canvas is read.
    QPainter painter(&canvas);
    DrawTransparentBitmap(picture, painter, 0, 0, 2, 1, RGB(255, 0, 255));
  }
  EXPECT_EQ(canvas.pixel(0, 0) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(1, 0) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFFu);
  EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, qRgb(255, 0, 255) & 0xFFFFFFu) << "a second drawing finds the colour again";
  const QImage icon = IconFromBitmap(picture).pixmap(2, 1).toImage();
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "magenta is the icon's transparent colour";
  EXPECT_EQ(qAlpha(icon.pixel(1, 0)), 255);

  // A resource picture becomes an icon without a transparent colour.
  QTemporaryDir resources;
  const QString file = resources.filePath(QStringLiteral("picture.png"));
  ASSERT_TRUE(picture.save(file, "PNG"));
  constexpr UINT kPictureId = 64999;
  zui::registerImage(kPictureId, file);
  const QImage opaque = IconFromBitmapResource(kPictureId).pixmap(2, 1).toImage();
  // An empty path takes the picture out of the register again, as the null icon below shows. The
  // icon made before keeps its pixels.
  zui::registerImage(kPictureId, QString());
  EXPECT_EQ(qAlpha(opaque.pixel(0, 0)), 255);
  EXPECT_EQ(opaque.pixel(0, 0) & 0xFFFFFF, qRgb(255, 0, 255) & 0xFFFFFFu);
  EXPECT_TRUE(IconFromBitmapResource(kPictureId).isNull());
}

TEST(DrawingHelpersTest, MaskAndCopies) {
  QImage picture(3, 1, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(255, 0, 255));
  picture.setPixel(1, 0, qRgb(10, 20, 30));
  picture.setPixel(2, 0, qRgb(255, 0, 254)); // near the colour is not the colour
  QImage copy;
  // The copy must be made before the mask, because making the mask blackens the matching pixels in
  // the picture it is given.
  ASSERT_TRUE(CopyBitmap(picture, copy));
  EXPECT_EQ(copy.format(), picture.format());
  const QImage mask = CreateMaskBitmap(picture, RGB(255, 0, 255));
  ASSERT_EQ(mask.size(), picture.size());
  EXPECT_EQ(mask.depth(), 1);
  EXPECT_EQ(mask.pixelIndex(0, 0), 1);
  EXPECT_EQ(mask.pixelIndex(1, 0), 0);
  EXPECT_EQ(mask.pixelIndex(2, 0), 0);
  EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0u) << "the masked pixel turns black";
  EXPECT_EQ(picture.pixel(1, 0) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFFu);
  EXPECT_EQ(copy.pixel(0, 0) & 0xFFFFFF, qRgb(255, 0, 255) & 0xFFFFFFu) << "the copy stays as it was";
  // The copy's first pixel is still magenta, so a mask for black leaves it unset.
  EXPECT_TRUE(CreateMaskBitmap(copy, RGB(0, 0, 0)).pixelIndex(0, 0) == 0);

  QImage screen;
  ASSERT_TRUE(CopyBitmapForScreen(copy, screen));
  EXPECT_EQ(screen.size(), copy.size());
  EXPECT_EQ(screen.pixel(1, 0) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFFu);
  QImage untouched(1, 1, QImage::Format_RGB32);
  EXPECT_FALSE(CopyBitmap(QImage(), untouched));
  EXPECT_FALSE(CopyBitmapForScreen(QImage(), untouched));
  // The mask function changes its picture and so needs a variable; the assignment empties it and
  // passes it on in one step.
  EXPECT_TRUE(CreateMaskBitmap(untouched = QImage(), 0).isNull());
}

namespace {
struct PaintCounter : QWidget {
  int paints = 0;
  void paintEvent(QPaintEvent*) override { ++paints; }
};
} // namespace

TEST(DrawingHelpersTest, WaitingRepaintsRunAtOnce) {
  PaintCounter widget;
  widget.resize(20, 20);
  widget.show();
  // The window system shows the window first; paints wait until it has.
  for (int i = 0; i < 100 && widget.paints == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_GT(widget.paints, 0);
  const int before = widget.paints;
  widget.update();
  EXPECT_EQ(widget.paints, before) << "a repaint waits for the event loop";
  EXPECT_EQ(PumpPaintMessages(), 0);
  EXPECT_GT(widget.paints, before);
}

TEST(DrawingHelpersTest, HtmlEdits) {
  EXPECT_EQ(InsertAfterBodyTag(u"<HTML><BODY class=\"x\">text</BODY>", u"<p>"), u"<HTML><BODY class=\"x\"><p>text</BODY>");
  EXPECT_EQ(InsertAfterBodyTag(u"plain", u"<p>"), u"<p>plain");
  // The inserted text lands in front here, just as it does for text without any tag.
  EXPECT_EQ(InsertAfterBodyTag(u"<body>", u"<p>"), u"<p><body>");
  EXPECT_EQ(GetTagContent(u"<b>bold</b>", u"b"), u"bold");
  // Without a closing tag the content runs to the end of the text.
  EXPECT_EQ(GetTagContent(u"x<b>bold and more", u"b"), u"bold and more");
  EXPECT_EQ(GetTagContent(u"no tags", u"b"), u"no tags");
}

TEST(DrawingHelpersTest, FontHeightsAndZoom) {
  struct Case {
    LONG height;
    bool grow;
    LONG expected;
  } cases[] = {{-12, true, -13}, {-27, true, -27}, {10, false, 10}, {0, true, -10}, {-9, false, -10}, {15, true, 16}};
  // The size is held between 10 and 27 and keeps its sign: 10 cannot shrink, -27 cannot grow, and
  // -9 is lifted to -10 even when shrinking. A height of 0 becomes -10.
  for (const Case& c : cases) {
    LONG h = c.height;
    ChangeFontHeight(h, c.grow, 1);
    EXPECT_EQ(h, c.expected) << c.height;
  }
  apptest::AppHome home;
  CParameterStore store;
  store.Open(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
  // 10 points are -13 at 96 dots per inch; -14 rounds back to 10 points, so a second step is needed.
  EXPECT_TRUE(ZoomFont(store, 1, true));
  // At 96 dots per inch 15 pixels are 11.25 points, the first height after -13 that rounds to
  // another point size.
  EXPECT_EQ(store.Get_Font(1)->lfHeight, -15);
  store.Put_Font(LOGFONT{.lfHeight = -27}, 1);
  EXPECT_FALSE(ZoomFont(store, 1, true)) << "held at 27";
}

TEST(DrawingHelpersTest, NoRepairRunsWhileTheBoxIsOpen) {
  QWidget frame;
  const HWND id = zui::windowId(&frame);
  ASSERT_TRUE(zui::postAppMessage(id, WM_ZAV_REPAIR, 7, 0));
  // A value neither outcome can give, so the test also fails if the handler never runs.
  std::size_t waitingWhileOpen = 99;
  // Answers in place of a real box, and counts the waiting messages at the very moment the box
  // would be open.
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest&) {
    waitingWhileOpen = zui::pendingAppMessages(id);
    return IDOK;
  });
  EXPECT_EQ(MessageBoxHoldingRepair(u"Achtung", MB_OK, id), IDOK);
  // Restored before the checks, since the handler refers to locals of this test.
  zui::setMessageBoxHandler(previous);
  EXPECT_EQ(waitingWhileOpen, 0u) << "the repair is held while the box is open";
  EXPECT_EQ(zui::pendingAppMessages(id), 1u) << "posted again after the box";
  // The repair posted again would otherwise stay queued for a window that is about to go.
  zui::purgeAppMessages(id);
}

TEST(DrawingHelpersTest, CommunicationTimeoutFromTheIni) {
  apptest::AppHome home;
  // The result is in milliseconds; without an INI entry, 0 gives 30 seconds.
  EXPECT_EQ(SetAppCommunicationTimeout(0), 30000);
  home.WriteIni("[ZAV]\nAPPCOMMUNICATIONTIMEOUT=0\n");
  // An INI entry of 0 does not switch the waiting off: the result is still one second.
  EXPECT_EQ(SetAppCommunicationTimeout(-1), 1000);
  // A positive argument counts in seconds and goes before the INI entry: 3600 * 1000 = 3600000.
  EXPECT_EQ(SetAppCommunicationTimeout(3600), 3600000);
}

} // namespace
