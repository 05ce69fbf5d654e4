/*
 * Shows a text made of three strings beside the logo and opens the product page when its address
 * in the text is clicked. ComposeText sets the uncut text and the link range, whose positions
 * count in that text; ApplyColours formats body and link, and FitText shortens what is shown to
 * the available height. Replacing the text loses the link's format, so ApplyColours has to follow.
 * Start page mode greys everything and switches the link off.
 */
#include "StartPage/DlgStartZavInfo.h"

#include "Controls/common/Hyperlink.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "StartPage/StartPageLook.h"
#include "uikit/Color.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

namespace {
constexpr UINT IDS_INFO_1 = 574;
constexpr UINT IDS_INFO_2 = 575;
constexpr UINT IDS_INFO_3 = 576; // names the product page with %s
constexpr UINT IDB_LOGO = 985;
} // namespace

// ----- the text -----

ZavInfoRichEditCtrl::ZavInfoRichEditCtrl(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  // Together with the unfilled viewport this lets the panel painted by the parent show behind the
  // text.
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setMouseTracking(true);
  // Qt's own selection and link handling is off; the mouse handlers below do the link's work.
  setTextInteractionFlags(Qt::NoTextInteraction);
}

// The end is exclusive: a link from 100 to 130 is hit at 129 but not at 130. The empty range 0 to
// 0 is never hit.
bool ZavInfoRichEditCtrl::IsOnLink(QPoint point) const {
  const int position = cursorForPosition(point).position();
  return m_linkEnabled && position >= m_linkStart && position < m_linkEnd;
}

void ZavInfoRichEditCtrl::mouseMoveEvent(QMouseEvent* event) {
  viewport()->setCursor(IsOnLink(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QTextEdit::mouseMoveEvent(event);
}

void ZavInfoRichEditCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && IsOnLink(event->position().toPoint())) {
    OpenHyperlink(m_linkAddress);
    return;
  }
  QTextEdit::mouseReleaseEvent(event);
}

// ----- the pane -----

CDlgStartZavInfo::CDlgStartZavInfo() {
  SetMinSize(50, 135);
  SetMaxSize(10000, 135);
}

QString CDlgStartZavInfo::ProductInfoAddress() {
  return FrameServices().GetIniString(QStringLiteral("ZAV"), QStringLiteral("PRODUCTINFOURL"),
                                      QStringLiteral("https://www.zav.example/produkte"));
}

bool CDlgStartZavInfo::OnInitDialog() {
  const int logoWidth = zui::loadBitmap(IDB_LOGO).width();
  // The parent widget owns the control, so the plain pointer needs no delete.
  m_text = new ZavInfoRichEditCtrl(this);
  m_text->setGeometry(logoWidth + 41, 24, std::max(0, width() - logoWidth - 41), std::max(0, height() - 24));
  ComposeText();
  // Follows ComposeText because colouring needs the text and the link range. It also ends the
  // initial mode, which is on until here.
  SetStartPageMode(false);
  return true;
}

void CDlgStartZavInfo::ComposeText() {
  const QString address = ProductInfoAddress();
  const QString third = zui::FormatText(zui::loadString(IDS_INFO_3), address);
  m_fullText = zui::loadString(IDS_INFO_1) + QLatin1Char(' ') + zui::loadString(IDS_INFO_2) + QLatin1Char(' ') + third;
  // The address is part of the third string, so the last occurrence is the right one even if an
  // earlier string repeats it. A missing address gives -1, which becomes the empty range 0 to 0.
  m_linkStart = static_cast<int>(m_fullText.lastIndexOf(address));
  m_linkEnd = m_linkStart < 0 ? 0 : m_linkStart + static_cast<int>(address.size());
  if (m_linkStart < 0) m_linkStart = 0;
  if (!m_text) return;
  m_text->setPlainText(m_fullText);
  m_text->SetLink(m_linkStart, m_linkEnd, address);
}

void CDlgStartZavInfo::ApplyColours() {
  if (!m_text) return;
  QTextCursor all(m_text->document());
  all.select(QTextCursor::Document);
  QTextCharFormat body;
  body.setForeground(zui::toQColor(m_startPageMode ? startpage::kGreyText : startpage::kInfoText));
  body.setFontWeight(QFont::Normal);
  body.setFontUnderline(false);
  // Covers the whole document first; the link's format is then laid over its own range.
  all.setCharFormat(body);
  // The shown text may have been cut. For a link from 100 to 130 and a shown length of 94 the end
  // becomes 94, which is before the start, so no link is formatted.
  const int end = std::min(m_linkEnd, static_cast<int>(m_text->toPlainText().size()));
  if (end > m_linkStart) {
    QTextCursor link(m_text->document());
    link.setPosition(m_linkStart);
    link.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(zui::toQColor(m_startPageMode ? startpage::kGreyLink : startpage::kLink));
    format.setFontWeight(QFont::Bold);
    format.setFontUnderline(true);
    link.setCharFormat(format);
  }
  m_text->m_linkEnabled = !m_startPageMode;
}

void CDlgStartZavInfo::SetStartPageMode(bool on) {
  m_startPageMode = on;
  ApplyColours();
  update();
}

bool CDlgStartZavInfo::UpdateAppearance() {
  CZavDialogBase::UpdateAppearance();
  // Puts the full text back, so colours and fitting have to follow in this order.
  ComposeText();
  ApplyColours();
  FitText();
  return true;
}

void CDlgStartZavInfo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  dc.FillSolidRect(zui::Rect(0, 0, width(), height()), startpage::Background(m_startPageMode));
  const QImage logo = startpage::PictureFor(zui::loadBitmap(IDB_LOGO), m_startPageMode);
  const int h = logo.height();
  // At height 135 a logo lower than 75 gets a panel from 30 to 105; a taller one, say 80,
  // stretches it to 114 and narrows the right margin to 10.
  if (height() - 60 > h) m_panel = zui::Rect(30, 30, width() - 30, height() - 30);
  else m_panel = zui::Rect(30, 30, width() - 10, 30 + h + 4);
  dc.FillSolidRect(m_panel, startpage::kPanel);
  if (!logo.isNull()) painter.drawImage(34, m_panel.top + 4, logo);
}

void CDlgStartZavInfo::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (!m_text) return;
  const QImage logo = zui::loadBitmap(IDB_LOGO);
  const int w = logo.width();
  const int cx = width(), cy = height();
  // Uses the same height test as paintEvent, so that the text's right edge matches the panel's.
  zui::Rect r = logo.height() < cy - 60 ? zui::Rect(w + 38, 50, cx - 30, cy - 30) : zui::Rect(w + 30, 30, cx - 10, cy - 30);
  m_text->setGeometry(r.toQRect());
  // The line count depends on the wrapping, so the width is set before it is read. More than two
  // lines move the top up by 10 to gain room.
  m_text->document()->setTextWidth(m_text->viewport()->width());
  if (m_text->document()->lineCount() > 2) r.top -= 10;
  m_text->setGeometry(r.toQRect());
  FitText();
  update();
}

// Cuts the text at the last line that fits and ends it with " ..."; the full
// text stays, so a larger pane shows it whole again.
void CDlgStartZavInfo::FitText() {
  if (!m_text || m_fullText.isEmpty()) return;
  // An earlier call may have cut the text; measuring starts from the full one again.
  if (m_text->toPlainText() != m_fullText) {
    m_text->setPlainText(m_fullText);
    ApplyColours();
  }
  QTextDocument* document = m_text->document();
  document->setTextWidth(m_text->viewport()->width());
  const int available = m_text->viewport()->height();
  if (document->size().height() <= available) return;
  QString text = m_fullText;
  while (!text.isEmpty()) {
    // Drops one word per round: "one two three" becomes "one two ...", then "one ...". When no
    // blank is left the text becomes empty, only the dots remain and the loop ends even if they do
    // not fit.
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    text = space > 0 ? text.left(space) : QString();
    m_text->setPlainText(text + QStringLiteral(" ..."));
    // Has to come before measuring, because the bold link takes more width and can change the
    // wrapping.
    ApplyColours();
    document->setTextWidth(m_text->viewport()->width());
    if (document->size().height() <= available) break;
  }
}
