/*
 * Inserts the terms one by one into the document and measures after each, until the text grows
 * taller than the viewport. m_source keeps the terms as given, m_shown those now in the text, in
 * text order. Every character position used for removing, colouring or hit testing is worked out
 * from m_shown, so it and the document must change together. A mouse point becomes a character,
 * then an index in m_shown. The hover range counts characters of the current text and is dropped
 * when that text is emptied.
 */
#include "SearchControls/TagCloudRichEdit.h"

#include "SearchControls/SearchControlMessages.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

constexpr COLORREF kTextEnabled = RGB(102, 102, 102);
constexpr COLORREF kTextDisabled = RGB(179, 179, 177);
constexpr COLORREF kBackgroundDisabled = RGB(241, 241, 239);
const QColor kHover(255, 0, 0);

} // namespace

CTagCloudRichEdit::CTagCloudRichEdit(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextInteractionFlags(Qt::NoTextInteraction);
  // It never shows a caret: the focus stays where it was.
  setFocusPolicy(Qt::NoFocus);
  viewport()->setMouseTracking(true);
  document()->setDocumentMargin(2);
  m_firstBackground = m_currentBackground = zui::fromQColor(palette().color(QPalette::Base));
}

CTagCloudRichEdit::~CTagCloudRichEdit() { Clear(); }

void CTagCloudRichEdit::Init(bool disabled) {
  setLineWrapMode(QTextEdit::WidgetWidth);
  m_disabled = disabled;
  m_firstBackground = m_currentBackground = zui::fromQColor(palette().color(QPalette::Base));
  QPalette p = palette();
  p.setColor(QPalette::Base, zui::toQColor(zui::GetSysColor(zui::COLOR_WINDOW)));
  setPalette(p);
  m_inited = true;
}

COLORREF CTagCloudRichEdit::TextColour() const { return m_disabled ? kTextDisabled : kTextEnabled; }

void CTagCloudRichEdit::SetDisabled(bool disabled) {
  if (disabled == m_disabled) return;
  m_disabled = disabled;
  QPalette p = palette();
  if (disabled) {
    m_currentBackground = kBackgroundDisabled;
    p.setColor(QPalette::Base, zui::toQColor(kBackgroundDisabled));
  } else {
    p.setColor(QPalette::Base, zui::toQColor(zui::GetSysColor(zui::COLOR_WINDOW)));
    m_currentBackground = m_firstBackground;
  }
  setPalette(p);
  m_hoverStart = m_hoverEnd = -1;
  // Recolouring the whole text also removes the underline of a hovered term, so its range needs no
  // separate clearing.
  Colour(0, static_cast<int>(toPlainText().size()), false);
}

void CTagCloudRichEdit::SetItems(const std::vector<CTagCloudItem>& items) {
  // Terms add up over several calls; without a Clear in between, the same list given twice is laid
  // out twice.
  m_source.insert(m_source.end(), items.begin(), items.end());
  Relayout();
}

void CTagCloudRichEdit::Relayout() {
  // The first pass finds the lightest term tried, the second gives it the smallest font.
  int lowest = m_minWeight;
  // Layout stores the weight of each term it tries, the one that no longer fits included. The last
  // weight stored is the lowest only because the terms come heaviest first: with 90, 60, 30 and no
  // room for the third, lowest becomes 30.
  Layout(m_minWeight, &lowest);
  Layout(lowest, nullptr);
}

void CTagCloudRichEdit::Clear() {
  m_source.clear();
  m_shown.clear();
  m_hoverStart = m_hoverEnd = -1;
  QTextEdit::clear();
}

CTagCloudItem CTagCloudRichEdit::GetItem(int index) const {
  if (index < 0 || index >= static_cast<int>(m_shown.size())) return {QString(), 0};
  return m_shown[static_cast<std::size_t>(index)];
}

double CTagCloudRichEdit::TextHeight() const { return document()->size().height(); }

void CTagCloudRichEdit::Layout(int lowest, int* lowestOut) {
  m_shown.clear();
  m_hoverStart = m_hoverEnd = -1;
  QTextEdit::clear();
  if (m_source.empty()) return;
  // The wrap width has to be set before the first measurement, since the document's height depends
  // on it.
  document()->setTextWidth(viewport()->width());
  const double limit = viewport()->height();
  for (const CTagCloudItem& item : m_source) {
    if (lowestOut) *lowestOut = item.weight;
    const int index = TagInsertionIndex(m_shown, item.text, m_sortByLastWord);
    // The term enters m_shown before the text, because InsertItem reads the term and its
    // neighbours from there.
    m_shown.insert(m_shown.begin() + index, item);
    InsertItem(index, lowest);
    if (TextHeight() <= limit) continue;
    // Too much: the last term goes again, with one separator.
    const int start = TagItemStart(m_shown, index);
    const int length = static_cast<int>(item.text.size());
    QTextCursor cursor(document());
    // One separator must go with the term, and its place decides which. In "ant | bee | cat",
    // taking out bee (start 6) removes 3 to 9 and leaves "ant | cat"; taking out ant removes 0 to
    // 6 and leaves "bee | cat".
    if (m_shown.size() == 1) {
      cursor.setPosition(start);
      cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    } else if (index == 0) {
      cursor.setPosition(start);
      cursor.setPosition(start + length + kTagSeparatorLength, QTextCursor::KeepAnchor);
    } else {
      cursor.setPosition(start - kTagSeparatorLength);
      cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    m_shown.erase(m_shown.begin() + index);
    // The first term that does not fit ends the layout; a shorter one after it is not tried.
    break;
  }
}

TagFont CTagCloudRichEdit::FontOf(int index) const {
  const int heightTwips = static_cast<int>(height() / (screen() ? screen()->logicalDotsPerInchY() : 96.0) * 1440);
  return TagFontFor(GetItem(index).weight, m_minWeight, m_maxWeight, TagFontBoundsFor(heightTwips));
}

// Expects the term to be in m_shown already and not yet in the document.
void CTagCloudRichEdit::InsertItem(int index, int lowest) {
  const CTagCloudItem& item = m_shown[static_cast<std::size_t>(index)];
  const bool last = index + 1 == static_cast<int>(m_shown.size());
  // A middle term goes in at the end of the term before it, ahead of that term's separator. For
  // bee between "ant | cat" the position is 0 + 3, where " | bee" is inserted.
  const int position = last ? static_cast<int>(toPlainText().size())
                            : (index == 0 ? 0 : TagItemStart(m_shown, index - 1) + static_cast<int>(m_shown[static_cast<std::size_t>(index) - 1].text.size()));
  // Pixels to twips, 1440 to the inch: 192 pixels at 96 dots per inch give 2880.
  const int heightTwips = static_cast<int>(height() / (screen() ? screen()->logicalDotsPerInchY() : 96.0) * 1440);
  const TagFont font = TagFontFor(item.weight, lowest, m_maxWeight, TagFontBoundsFor(heightTwips));
  QTextCharFormat term;
  term.setFontFamilies({this->font().family()});
  // A point has 20 twips, so the separator's 250 twips below become 12.5 points.
  term.setFontPointSize(font.heightTwips / 20.0);
  term.setFontWeight(std::clamp(font.weight, 1, 1000));
  term.setForeground(zui::toQColor(TextColour()));
  QTextCharFormat separator = term;
  separator.setFontPointSize(kTagSeparatorTwips / 20.0);
  separator.setFontWeight(kTagSeparatorWeight);
  QTextCursor cursor(document());
  cursor.setPosition(position);
  const QString bar = QStringLiteral(" | ");
  if (index > 0) {
    cursor.insertText(bar, separator);
    cursor.insertText(item.text, term);
  } else if (m_shown.size() > 1) {
    cursor.insertText(item.text, term);
    cursor.insertText(bar, separator);
  } else {
    cursor.insertText(item.text, term);
  }
}

void CTagCloudRichEdit::Colour(int start, int end, bool hovered) {
  if (start < 0 || end <= start) return;
  QTextCursor cursor(document());
  cursor.setPosition(start);
  // QTextCursor refuses a position past the end of the text, so the end is limited.
  cursor.setPosition(std::min(end, static_cast<int>(toPlainText().size())), QTextCursor::KeepAnchor);
  QTextCharFormat format;
  format.setForeground(hovered ? kHover : zui::toQColor(TextColour()));
  format.setFontUnderline(hovered);
  // Merging changes the colour and the underline only; size and boldness stay.
  cursor.mergeCharFormat(format);
}

void CTagCloudRichEdit::ClearHover() {
  if (m_hoverStart >= 0) Colour(m_hoverStart, m_hoverEnd, false);
  m_hoverStart = m_hoverEnd = -1;
  viewport()->setCursor(Qt::ArrowCursor);
}

int CTagCloudRichEdit::CharAt(QPoint p) const {
  // This gives the caret place nearest to the point. On the right half of character 4 that is 5,
  // whose left edge lies beyond the point, so the step back below returns 4.
  const QTextCursor cursor = cursorForPosition(p);
  int position = cursor.position();
  // The character under the point, not the caret position nearest to it.
  if (cursorRect(cursor).left() > p.x() && position > 0) --position;
  return position;
}

int CTagCloudRichEdit::ItemAt(QPoint p) const {
  // A caret place is found even for a point far from the text, so points outside must be turned
  // away first.
  if (p.y() < 0 || p.y() >= TextHeight() || p.x() < 0 || p.x() >= viewport()->width()) return -1;
  int start = -1, end = -1;
  return TagHitTest(m_shown, CharAt(p), start, end);
}

void CTagCloudRichEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!m_disabled) {
    const QPoint p = event->position().toPoint();
    int start = -1, end = -1;
    if (ItemAt(p) >= 0) TagHitTest(m_shown, CharAt(p), start, end);
    if (start != m_hoverStart || end != m_hoverEnd) {
      // The old term gets its plain look back while its range is still known; moves within one
      // term change nothing.
      ClearHover();
      m_hoverStart = start;
      m_hoverEnd = end;
      if (start >= 0) Colour(start, end, true);
    }
    viewport()->setCursor(m_hoverStart >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  QTextEdit::mouseMoveEvent(event);
}

void CTagCloudRichEdit::leaveEvent(QEvent* event) {
  ClearHover();
  QTextEdit::leaveEvent(event);
}

void CTagCloudRichEdit::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CTagCloudRichEdit::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CTagCloudRichEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // An index into the shown terms, to be looked up with GetItem, not a place in the list given
    // to SetItems.
    const int index = ItemAt(event->position().toPoint());
    if (index >= 0 && parentWidget())
      zui::sendAppMessage(parentWidget(), WM_TAGCLOUD_CLICKED, 0, static_cast<LPARAM>(index));
  }
  event->accept();
}

void CTagCloudRichEdit::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // Both the fonts and the number of terms that fit depend on the size. While the window is hidden
  // the old layout stays.
  if (window()->isVisible()) Relayout();
}
