// The viewer draws its pages on the PDF thread: a page with a heavy drawing
// (a small file of 150,000 path segments, as an attack would
// send) keeps the window answering, a drawing that arrives for a page no
// longer shown is dropped, one that runs over its time shows a note and is
// not asked for again, and a page of the largest size the format allows is
// drawn into a bounded image.
#include "PdfViewer/DlgPdfViewer.h"
#include "PdfViewer/PdfGeometry.h"
#include "PdfViewer/PdfThread.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

using zuitest::pumpUntil;

struct PdfPage {
  QSizeF points;
  QByteArray content; // the page's drawing operators
};

// A PDF of the pages, each drawing compressed as writers do.
QByteArray PdfOf(const std::vector<PdfPage>& pages) {
  std::vector<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
  QByteArray kids;
  for (std::size_t i = 0; i < pages.size(); ++i) kids += QByteArray::number(3 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfPage& page = pages[i];
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(page.points.width()) + " " +
                      QByteArray::number(page.points.height()) + "] /Contents " + QByteArray::number(4 + 2 * i) +
                      " 0 R >>");
    const QByteArray packed = qCompress(page.content, 9).mid(4); // without Qt's length prefix: a zlib stream
    objects.push_back("<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n" + packed +
                      "\nendstream");
  }
  QByteArray pdf = "%PDF-1.4\n";
  std::vector<qsizetype> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

const QSizeF kLetterA4(595, 842);

// A path zigzagging across the whole page, filled and stroked: each segment
// crosses the page, so the drawing costs the PDF module seconds at any size.
PdfPage HeavyPage(int segments) {
  QByteArray content = "0.5 w 1 J 1 j 100 100 m\n";
  content.reserve(segments * 10);
  unsigned seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
  };
  for (int i = 0; i < segments; ++i)
    content += QByteArray::number(next(595)) + " " + QByteArray::number(next(842)) + " l\n";
  return {kLetterA4, content + "B\n"};
}

// A page filled green but for a margin.
PdfPage GreenPage(QSizeF points = kLetterA4) {
  return {points, "0 0.6 0 rg 20 20 " + QByteArray::number(points.width() - 40) + " " +
                      QByteArray::number(points.height() - 40) + " re f\n"};
}

// The largest gap between the ticks of a timer of the window's thread.
class UiGaps {
 public:
  UiGaps() {
    m_clock.start();
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.elapsed();
      m_largest = std::max(m_largest, now - m_last);
      m_last = now;
    });
    m_timer.start(10);
  }
  qint64 Largest() const { return m_largest; }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0, m_largest = 0;
};

class PdfDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pane.resize(900, 700);
    pane.show();
    ASSERT_TRUE(pumpUntil([&] { return pane.isVisible(); }));
    QObject::connect(&Page(), &CPDFCtrl::pageDrawn, [this](int page) { drawn.push_back(page); });
  }
  CPDFCtrl& Page() { return *pane.Control()->PageWindow(); }
  void Open(const QByteArray& pdf) {
    ASSERT_TRUE(pane.Control()->OpenPdf(false, pdf, 0, 0, true, false, QStringLiteral("zeichnung.pdf")));
    ASSERT_TRUE(pumpUntil([&] { return Page().IsDocumentOpen(); }));
  }
  // The colour in the middle of the page window.
  QRgb Middle() {
    const QImage shot = zuitest::grabWidget(Page().viewport());
    return zuitest::pixel(shot, shot.width() / 2, shot.height() / 2);
  }
  static constexpr int kLimitMs = 60000; // the heavy drawing takes seconds, more on a slow machine

  CDlgPdfViewer pane;
  std::vector<int> drawn; // pages whose drawing was shown
};

TEST_F(PdfDrawingTest, AHeavyPageKeepsTheWindowAnsweringAndADrawingForAPageLeftIsDropped) {
  const QByteArray pdf = PdfOf({HeavyPage(150000), GreenPage()});
  UiGaps gaps;
  ASSERT_NO_FATAL_FAILURE(Open(pdf));
  // The heavy page is asked for at its first paint; a note shows meanwhile.
  Page().viewport()->repaint();
  ASSERT_TRUE(pumpUntil([&] { return Page().IsDrawingUnderWay(); }, kLimitMs));
  EXPECT_EQ(Page().PageState(), PdfPageState::Drawing);
  // The user turns the page before it is drawn: page 1 shows, page 0's drawing never.
  ASSERT_TRUE(Page().NextPage());
  ASSERT_TRUE(pumpUntil([&] { return Page().PageState() == PdfPageState::Shown; }, kLimitMs));
  ASSERT_TRUE(pumpUntil([] { return !pdfthread::Busy(); }, kLimitMs));
  pumpUntil([] { return false; }, 50); // whatever the thread posted last arrives
  EXPECT_EQ(drawn, std::vector<int>{1});
  EXPECT_EQ(Page().CurrentPage(), 1);
  EXPECT_EQ(Middle(), 0x009900u) << "page 1's own drawing is shown";
  zuitest::saveArtefact(zuitest::grabWidget(&pane), QStringLiteral("PdfViewer_after_heavy_page"));
  EXPECT_LT(gaps.Largest(), 1000) << "the window stopped answering for " << gaps.Largest() << " ms";
}

TEST_F(PdfDrawingTest, APageThatRunsOverItsTimeShowsANoteAndIsNotDrawnAgain) {
  Page().SetRenderTimeout(200);
  const QByteArray pdf = PdfOf({HeavyPage(150000), GreenPage()});
  UiGaps gaps;
  ASSERT_NO_FATAL_FAILURE(Open(pdf));
  ASSERT_TRUE(pumpUntil([&] { return Page().PageState() == PdfPageState::TooHeavy; }, kLimitMs));
  zuitest::saveArtefact(zuitest::grabWidget(&pane), QStringLiteral("PdfViewer_page_too_heavy"));
  // The drawing runs on in the PDF module; what it brings is dropped.
  ASSERT_TRUE(pumpUntil([] { return !pdfthread::Busy(); }, kLimitMs));
  pumpUntil([] { return false; }, 50);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(Page().PageState(), PdfPageState::TooHeavy);
  // Away and back: the next page draws, the heavy one is not asked for again.
  ASSERT_TRUE(Page().NextPage());
  ASSERT_TRUE(pumpUntil([&] { return Page().PageState() == PdfPageState::Shown; }, kLimitMs));
  ASSERT_TRUE(Page().PreviousPage());
  pumpUntil([] { return false; }, 50);
  EXPECT_FALSE(pdfthread::Busy());
  EXPECT_EQ(Page().PageState(), PdfPageState::TooHeavy);
  EXPECT_LT(gaps.Largest(), 1000) << "the window stopped answering for " << gaps.Largest() << " ms";
}

TEST_F(PdfDrawingTest, ThePageOfTheLargestSizeIsDrawnIntoABoundedImage) {
  // 200 by 200 inches, the format's largest page, at 200 %: 38,400 pixels a side on screen.
  ASSERT_NO_FATAL_FAILURE(Open(PdfOf({GreenPage(QSizeF(14400, 14400))})));
  Page().SetZoom(200);
  ASSERT_GT(Page().PageSize().width(), 30000);
  ASSERT_TRUE(pumpUntil([&] { return Page().PageState() == PdfPageState::Shown; }, kLimitMs));
  const QSize drawnPixels = Page().DrawnPixels();
  EXPECT_LE(static_cast<long long>(drawnPixels.width()) * drawnPixels.height(), kPdfMaxRenderPixels);
  EXPECT_EQ(drawnPixels.width(), drawnPixels.height()) << "scaled down keeping its aspect";
  EXPECT_EQ(Middle(), 0x009900u) << "and shown scaled up";
}

TEST(PdfGeometry, APageIsDrawnIntoAtMostTheLargestImageKeepingItsAspect) {
  struct Case {
    QSize wanted;
    long long most;
    QSize drawn;
  } cases[] = {
      {{800, 1100}, 1'000'000, {800, 1100}}, {{2000, 1000}, 500'000, {1000, 500}},
      {{38400, 38400}, kPdfMaxRenderPixels, {4096, 4096}}, {{100000, 1}, 1000, {1000, 1}},
      {{0, 500}, 1000, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PdfRenderPixels(c.wanted, c.most), c.drawn) << c.wanted.width() << "x" << c.wanted.height();
}

} // namespace
