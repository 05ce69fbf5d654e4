// The HTML label: numbered links post WM_HTMLLINK, other links open through
// the desktop (errors in a message box), titles, Tab and Space over links,
// single-link clicks, hover only in the active window, relayout on resize.
#include "Controls/common/ControlMessages.h"
#include "Controls/html/HTMLStatic.h"
#include "Controls/common/Hyperlink.h"
#include "ControlsFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QToolTip>

namespace {

using controlstest::Host;
using zuitest::click;
using zuitest::pump;

// Each test gets a fresh host and label. Links that would go to the desktop land in `opened`, and
// `openResult` decides whether the label takes the attempt as a success or a failure.
class HtmlLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    label = new CHTMLStatic(&host); // owned by the host
    label->setGeometry(0, 0, 300, 40);
    label->m_verticalAlignment = 4;
    label->setFocusPolicy(Qt::StrongFocus);
    label->show();
    // The lambda captures this fixture, so it must not stay installed beyond the test. The
    // returned opener is kept for TearDown to put back.
    m_previousOpener = SetHyperlinkOpener([this](const QString& link) {
      opened.push_back(link);
      return openResult;
    });
  }
  void TearDown() override { SetHyperlinkOpener(m_previousOpener); }
  void SetText(const QString& html, QWidget* notify) {
    label->SetHtmlText(html, notify);
    // Paints at once instead of waiting for the event loop, so that the links have their
    // rectangles before a test asks CentreOfLink for one.
    label->repaint();
  }
  // In the label's own coordinates, as click() and mouseMove() expect. The index is not checked:
  // call SetText with enough links first.
  QPoint CentreOfLink(int i) const { return label->Drawer().Links()[i]->rect.toQRect().center(); }

  Host host;
  CHTMLStatic* label = nullptr;
  std::vector<QString> opened;
  // Above 32 counts as opened, following the ShellExecute convention; a test sets a lower value to
  // provoke the error box.
  int openResult = 33;

 private:
  HyperlinkOpener m_previousOpener;
};

TEST_F(HtmlLabel, NumberedLinksPostTheirNumberToTheNotificationWindow) {
  // The second target shows that leading digits are enough: "7abc" arrives as 7.
  SetText(QStringLiteral("<a href=42>Suche</a> und <a href=7abc>mehr</a>"), &host);
  click(label, CentreOfLink(0));
  click(label, CentreOfLink(1));
  // The message is posted, so the host has nothing recorded until the event loop has run.
  pump();
  const auto links = host.Messages(WM_HTMLLINK);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].wParam, 42u);
  EXPECT_EQ(links[1].wParam, 7u);
  // lParam carries the label's window id, which lets one receiver tell several labels apart.
  EXPECT_EQ(zui::windowFromId(static_cast<HWND>(links[0].lParam)), label);
  EXPECT_TRUE(opened.empty());
  // Without a notification window nothing happens and nothing is shown.
  SetText(QStringLiteral("<a href=42>Suche</a>"), nullptr);
  zuitest::ScriptedMessageBoxes boxes;
  click(label, CentreOfLink(0));
  pump();
  // Recorded messages pile up and reading does not clear them: still 2 means that this click added
  // none.
  EXPECT_EQ(host.Messages(WM_HTMLLINK).size(), 2u);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(HtmlLabel, WebLinksOpenAndFailuresShowTheShellText) {
  SetText(QStringLiteral("<a href=\"https://example.invalid/\">Web</a>"), &host);
  click(label, CentreOfLink(0));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QStringLiteral("https://example.invalid/"));
  openResult = 31;
  zuitest::ScriptedMessageBoxes boxes;
  // The answer has to be queued before the click, because the box opens and closes inside it.
  boxes.answer(IDOK);
  click(label, CentreOfLink(0));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(GetShellErrorText(31)));
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Unable to open hyperlink:")));
}

TEST_F(HtmlLabel, TitleOnlyAnchorsTakeFocusButDoNothing) {
  // An anchor without href still enters Links(), with an empty target; that is why it can show a
  // title and yet has nothing to activate.
  SetText(QStringLiteral("<a title=\"Erklaerung\">Hinweis</a>"), &host);
  ASSERT_EQ(label->Drawer().Links().size(), 1u);
  EXPECT_TRUE(label->Drawer().Links()[0]->link.isEmpty());
  zuitest::mouseMove(label, CentreOfLink(0));
  EXPECT_EQ(label->GetTooltipText(), QStringLiteral("Erklaerung"));
  EXPECT_FALSE(label->IsOverLink());
  label->setFocus();
  pump();
  zuitest::pressKey(label, Qt::Key_Space);
  pump();
  EXPECT_TRUE(host.Messages(WM_HTMLLINK).empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(HtmlLabel, TextOutsideFontTagsIsInTheProgramsFont) {
  // The label has not been given a font: it writes like every other control.
  const QFont painted = label->GetHtmlFont().CreateFont(label);
  // Compares the resolved fonts, since two QFont requests can differ in form and still give the
  // same letters on the screen.
  EXPECT_EQ(QFontInfo(painted).pixelSize(), QFontInfo(label->font()).pixelSize());
  EXPECT_EQ(QFontInfo(painted).family(), QFontInfo(label->font()).family());
  // A font the owner gives stays, also when the window's font changes.
  CHTMLFont own;
  own.pointSize = 20;
  label->SetHtmlFont(own);
  QFont bigger = label->font();
  bigger.setPointSize(bigger.pointSize() + 4);
  label->setFont(bigger);
  EXPECT_EQ(label->GetHtmlFont().pointSize, 20);
}

TEST_F(HtmlLabel, ATipShowsOnlyInsideItsArea) {
  // Sends the help event directly, so the result does not depend on how long the mouse rests. The
  // wait for an old tip is limited to 100 rounds and cannot hang.
  auto askTip = [&](QPoint at) {
    QToolTip::hideText(); // hidden after a short delay: wait for it
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) pump(10);
    QHelpEvent tip(QEvent::ToolTip, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &tip);
    return QToolTip::isVisible();
  };
  SetText(QStringLiteral("Ohne Titel"), &host);
  label->SetToolTip(QStringLiteral("Tipp"), zui::Rect());
  EXPECT_FALSE(askTip(QPoint(5, 5))) << "no area, no tip";
  // The area is 50 pixels wide: x = 5 lies inside it, x = 100 beyond its right edge.
  label->SetToolTip(QStringLiteral("Tipp"), zui::Rect(0, 0, 50, 20));
  EXPECT_TRUE(askTip(QPoint(5, 5)));
  EXPECT_FALSE(askTip(QPoint(100, 5)));
  // The tip belongs to the whole application and would otherwise still be up in the next test.
  QToolTip::hideText();
}

TEST_F(HtmlLabel, SingleLinkClickAnywhere) {
  SetText(QStringLiteral("Alle anzeigen: <a href=5>hier</a>"), &host);
  click(label, QPoint(2, 2)); // off the link, option off
  pump();
  EXPECT_TRUE(host.Messages(WM_HTMLLINK).empty());
  label->m_singleLinkClick = true;
  click(label, QPoint(2, 2));
  pump();
  ASSERT_EQ(host.Messages(WM_HTMLLINK).size(), 1u);
  EXPECT_EQ(host.Messages(WM_HTMLLINK)[0].wParam, 5u);
}

TEST_F(HtmlLabel, TabWalksTheLinksThenLeavesShiftTabStartsAtTheLast) {
  // Created after the label, so it follows it in Qt's tab order and receives the focus when the
  // label lets go.
  auto* after = new QWidget(&host); // owned by the host
  after->setFocusPolicy(Qt::StrongFocus);
  after->show();
  SetText(QStringLiteral("<a href=1>a</a> <a href=2>b</a> <a href=3>c</a>"), &host);
  // The focus reason picks the starting link: Tab begins at index 0, Backtab at the last one, here
  // 2.
  label->setFocus(Qt::TabFocusReason);
  pump();
  EXPECT_EQ(label->GetFocusIndex(), 0);
  zuitest::pressKey(label, Qt::Key_Tab);
  EXPECT_EQ(label->GetFocusIndex(), 1);
  zuitest::pressKey(label, Qt::Key_Tab);
  EXPECT_EQ(label->GetFocusIndex(), 2);
  // Index 2 is the third link, whose target is 3: the message carries the target, not the index.
  zuitest::pressKey(label, Qt::Key_Space);
  pump();
  ASSERT_EQ(host.Messages(WM_HTMLLINK).size(), 1u);
  EXPECT_EQ(host.Messages(WM_HTMLLINK)[0].wParam, 3u);
  zuitest::pressKey(label, Qt::Key_Tab);
  pump();
  EXPECT_TRUE(after->hasFocus());
  label->setFocus(Qt::BacktabFocusReason);
  pump();
  EXPECT_EQ(label->GetFocusIndex(), 2);
}

TEST_F(HtmlLabel, HoverOnlyInTheActiveWindowAndResizeResetsTheFocusLink) {
  SetText(QStringLiteral("<a href=1>a</a> <a href=2>b</a>"), &host);
  zuitest::mouseMove(label, CentreOfLink(0));
  EXPECT_TRUE(label->IsOverLink());
  EXPECT_TRUE(label->Drawer().Links()[0]->hovered);
  // The last pixel inside the 300 x 40 label, away from both links. It ends the first hover, so
  // the next move onto the link is a new one.
  zuitest::mouseMove(label, QPoint(299, 39));
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  pump();
  zuitest::mouseMove(label, CentreOfLink(0));
  EXPECT_FALSE(label->IsOverLink());
  QApplication::setActiveWindow(&host);
  pump();
  label->setFocus(Qt::TabFocusReason);
  zuitest::pressKey(label, Qt::Key_Tab);
  EXPECT_EQ(label->GetFocusIndex(), 1);
  // A new width means a new layout, and the focus link falls back from 1 to 0.
  label->resize(280, 40);
  label->repaint();
  EXPECT_EQ(label->GetFocusIndex(), 0);
  // A label drawn with a bottom of 0 lays out in 5000 pixels.
  QImage image(300, 40, QImage::Format_RGB32);
  QPainter painter(&image);
  zui::Dc dc(painter);
  // With bottom alignment the text sits at the end of the layout height, so its rectangle reveals
  // which height was used: near 5000 rather than 0.
  label->m_verticalAlignment = 8;
  label->SetHtmlText(QStringLiteral("x"), nullptr);
  label->Draw(dc, zui::Rect(0, 0, 300, 0));
  EXPECT_GT(label->GetTextRect().bottom, 4000);
}

TEST(Hyperlinks, EscapingAndErrorTexts) {
  EXPECT_EQ(EscapeHtml(QStringLiteral("<b>&</b>")), QStringLiteral("&lt;b&gt;&&lt;/b&gt;"));
  EXPECT_EQ(GetShellErrorText(26), QStringLiteral("A sharing violation occurred. "));
  EXPECT_EQ(GetShellErrorText(99), QStringLiteral("Unknown Error (99) occurred."));
  // Links never start programs: an executable file is refused.
  EXPECT_EQ(OpenHyperlink(QStringLiteral("/bin/sh")), 5);
  // No recording opener is installed in this test, so it uses targets that fail before anything
  // opens. A missing file gives another code than a refused one, and so another error text.
  EXPECT_EQ(OpenHyperlink(QStringLiteral("/no/such/file.pdf")), 2);
}

} // namespace
