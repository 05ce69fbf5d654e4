// The copied visualisation's formats made at the paste: the picture painted
// once for the PNG and the RTF that holds it, each format kept, and a
// picture that fails leaves empty data instead of an exception in Qt's
// event handling.
#include "SearchPanes/VisualisationCopyData.h"

#include "uikit/SvgPicture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace {

class CCountingPicture : public IVisualisationPicture {
 public:
  CCountingPicture(int* paints, bool fails, bool* gone = nullptr) : m_paints(paints), m_fails(fails), m_gone(gone) {}
  ~CCountingPicture() override {
    if (m_gone) *m_gone = true;
  }
  QSize Size() const override { return {40, 20}; }
  void Paint(QPainter& painter) override {
    ++*m_paints;
    if (m_fails) throw std::runtime_error("drawing failed");
    painter.fillRect(0, 0, 40, 20, Qt::white);
    painter.fillRect(5, 5, 10, 10, Qt::blue);
  }

 private:
  int* m_paints;
  bool m_fails;
  bool* m_gone;
};

const QString kLegend = QStringLiteral("\u00BFBR  12 Articles - Gletscherbahn\u00BFBR   3 Articles - Lawine");

TEST(VisualisationCopyData, ThePictureIsPaintedAtTheFirstPasteOnceForImageAndRtf) {
  int paints = 0;
  zvisexp::CVisualisationCopyData copy(std::make_unique<CCountingPicture>(&paints, false), QStringLiteral("Landscape"),
                                       kLegend);
  EXPECT_TRUE(copy.hasFormat(QStringLiteral("text/rtf")));
  EXPECT_FALSE(copy.hasFormat(QStringLiteral("image/jpeg")));
  EXPECT_TRUE(copy.data(QStringLiteral("image/jpeg")).isEmpty());
  EXPECT_TRUE(copy.hasText());
  EXPECT_EQ(copy.text().split(u'\n', Qt::SkipEmptyParts),
            QStringList({QStringLiteral("  12 Articles - Gletscherbahn"), QStringLiteral("   3 Articles - Lawine")}));
  EXPECT_EQ(paints, 0) << "announcing formats and the legend's text paint nothing";

  const QByteArray rtf = copy.data(QStringLiteral("application/rtf"));
  EXPECT_EQ(paints, 1);
  const QByteArray png = copy.data(QStringLiteral("image/png"));
  EXPECT_EQ(copy.data(QStringLiteral("text/rtf")), rtf);
  EXPECT_EQ(copy.data(QStringLiteral("image/png")), png);
  EXPECT_EQ(paints, 1) << "one paint and one encode for the image and both RTF names";
  EXPECT_EQ(QImage::fromData(png, "PNG").pixelColor(8, 8), QColor(Qt::blue));
  EXPECT_TRUE(rtf.contains("\\pngblip\\picwgoal10000\\pichgoal5000"));
  if (zui::CanRecordSvg()) {
    const QByteArray svg = copy.data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<title>Landscape</title>"));
    EXPECT_EQ(copy.data(QStringLiteral("image/svg+xml")), svg);
    EXPECT_EQ(paints, 2) << "the SVG records the drawing once";
  }
}

TEST(VisualisationCopyData, WithoutALegendOnlyThePictureIsOffered) {
  int paints = 0;
  zvisexp::CVisualisationCopyData copy(std::make_unique<CCountingPicture>(&paints, false), QString(), QString());
  EXPECT_FALSE(copy.hasText());
  EXPECT_FALSE(copy.formats().contains(QStringLiteral("text/rtf")));
  EXPECT_TRUE(copy.data(QStringLiteral("text/plain")).isEmpty());
  EXPECT_EQ(copy.formats().value(0), QStringLiteral("image/png"));
}

TEST(VisualisationCopyData, AFailingPictureGivesEmptyDataAndIsTriedAgain) {
  int paints = 0;
  zvisexp::CVisualisationCopyData copy(std::make_unique<CCountingPicture>(&paints, true), QString(), kLegend);
  EXPECT_TRUE(copy.data(QStringLiteral("image/png")).isEmpty());
  EXPECT_TRUE(copy.data(QStringLiteral("text/rtf")).isEmpty());
  EXPECT_EQ(paints, 2) << "a failure is not kept as the format's data";
  EXPECT_FALSE(copy.text().isEmpty()) << "the legend does not need the picture";
}

// At the program's end the clipboard manager takes the copy after the fonts
// the picture paints with are gone: every format is made before, and the
// picture let go.
TEST(VisualisationCopyData, AtTheEndEveryFormatIsMadeAndThePictureLetGo) {
  int paints = 0;
  bool gone = false;
  zvisexp::CVisualisationCopyData copy(std::make_unique<CCountingPicture>(&paints, false, &gone),
                                       QStringLiteral("Landscape"), kLegend);
  zvisexp::CVisualisationCopyData fresh(std::make_unique<CCountingPicture>(&paints, false), QStringLiteral("Landscape"),
                                        kLegend);
  copy.MakeAllFormats();
  EXPECT_TRUE(gone);
  const int made = paints;
  EXPECT_GE(made, 1);
  for (const QString& format : fresh.formats())
    EXPECT_EQ(copy.data(format), fresh.data(format)) << format.toStdString() << ": the bytes a paste would have had";
  EXPECT_FALSE(copy.data(QStringLiteral("image/png")).isEmpty());
  copy.MakeAllFormats(); // twice is harmless
}

// A picture that failed at the end is let go too: a paste asked for later
// gets the legend's RTF without it, not a call into the picture.
TEST(VisualisationCopyData, AFormatAskedForAfterAFailedEndIsMadeWithoutThePicture) {
  int paints = 0;
  zvisexp::CVisualisationCopyData copy(std::make_unique<CCountingPicture>(&paints, true), QString(), kLegend);
  copy.MakeAllFormats();
  EXPECT_TRUE(copy.data(QStringLiteral("image/png")).isEmpty());
  EXPECT_FALSE(copy.data(QStringLiteral("text/rtf")).isEmpty()) << "the legend is still there";
  EXPECT_FALSE(copy.text().isEmpty());
}

} // namespace
