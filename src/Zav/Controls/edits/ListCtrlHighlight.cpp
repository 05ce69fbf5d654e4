#include "Controls/edits/ListCtrlHighlight.h"

#include "Controls/common/ControlServices.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Lower case character by character, so each index is still the text's: a
// whole-text lower case may grow (the dotted capital I becomes two).
QString LowerInPlace(const QString& text) {
  QString lower(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) lower[i] = text[i].toLower();
  return lower;
}

} // namespace

std::vector<std::pair<QString, bool>> SplitHighlighted(const QString& text, const QString& highlight) {
  std::vector<std::pair<QString, bool>> pieces;
  if (highlight.isEmpty()) return pieces;
  const QString lowerText = LowerInPlace(text);
  const QString lowerHighlight = LowerInPlace(highlight);
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = lowerText.indexOf(lowerHighlight, from);
    if (at < 0) break;
    if (at > from) pieces.emplace_back(text.mid(from, at - from), false);
    pieces.emplace_back(text.mid(at, highlight.size()), true);
    from = at + highlight.size();
  }
  if (from < text.size()) pieces.emplace_back(text.mid(from), false);
  return pieces;
}

namespace {

COLORREF OptionColour(int id, int sysColour) {
  const COLORREF c = ControlServices().GetColor(id);
  return c == CLR_NONE ? zui::GetSysColor(sysColour) : c;
}

class HighlightDelegate : public QStyledItemDelegate {
 public:
  explicit HighlightDelegate(CListCtrlHighlight* list) : QStyledItemDelegate(list), m_list(list) {}
  // The whole row is drawn with its first cell.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != 0) return;
    zui::Dc dc(*painter);
    dc.SelectFont(m_list->font());
    dc.SetTextColor(zui::fromQColor(m_list->palette().color(QPalette::Text)));
    const QRect row(0, option.rect.top(), m_list->viewport()->width(), option.rect.height());
    m_list->DrawRow(dc, index.row(), zui::Rect::fromQRect(row), option.state & QStyle::State_Selected,
                    index.row() == m_list->currentIndex().row() && m_list->hasFocus());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_list->RowHeight());
  }

 private:
  CListCtrlHighlight* m_list;
};

QFont Bold(const QFont& font) {
  QFont bold = font;
  bold.setWeight(QFont::Bold);
  return bold;
}

// The text cut with "..." to fit the width, keeping its start or its end.
QString Elide(const QFontMetrics& fm, const QString& text, int width, bool keepEnd) {
  if (fm.horizontalAdvance(text) <= width) return text;
  const QString dots = QStringLiteral("...");
  if (!keepEnd) return fm.elidedText(text, Qt::ElideRight, width);
  // "..." in front of the end, growing character by character while it fits.
  QString shown = dots;
  for (qsizetype n = 1; n <= text.size(); ++n) {
    const QString next = dots + text.right(n);
    if (fm.horizontalAdvance(next) > width) break;
    shown = next;
  }
  return shown;
}

} // namespace

CListCtrlHighlight::Advances::Advances(const QFont& plainFont_, const QFont& boldFont_)
    : plainFont(plainFont_), boldFont(boldFont_), plain(plainFont_), bold(boldFont_) {
  for (int c = 0; c < 256; ++c) {
    plainLatin[c] = plain.horizontalAdvance(QChar(c));
    boldLatin[c] = bold.horizontalAdvance(QChar(c));
  }
}

int CListCtrlHighlight::Advances::Width(QStringView text, bool isBold) {
  const std::array<int, 256>& latin = isBold ? boldLatin : plainLatin;
  std::unordered_map<char16_t, int>& other = isBold ? boldOther : plainOther;
  int width = 0;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c < 256) {
      width += latin[c];
      continue;
    }
    auto it = other.find(c);
    if (it == other.end()) it = other.emplace(c, (isBold ? bold : plain).horizontalAdvance(ch)).first;
    width += it->second;
  }
  return width;
}

CListCtrlHighlight::Advances& CListCtrlHighlight::Metrics() const {
  if (!m_advances) m_advances.emplace(font(), Bold(font()));
  return *m_advances;
}

void CListCtrlHighlight::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) m_advances.reset();
  QTreeWidget::changeEvent(event);
}

CListCtrlHighlight::CListCtrlHighlight(QWidget* parent)
    : QTreeWidget(parent), m_selText(OptionColour(kColorSelText, zui::COLOR_HIGHLIGHTTEXT)),
      m_selBk(OptionColour(kColorSelBg, zui::COLOR_HIGHLIGHT)),
      m_selTextNoFocus(OptionColour(kColorSelTextNoFocus, zui::COLOR_BTNTEXT)),
      m_selBkNoFocus(OptionColour(kColorSelBgNoFocus, zui::COLOR_BTNFACE)) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  setItemDelegate(new HighlightDelegate(this)); // owned by the list
  header()->setStretchLastSection(false);
  // The list never takes the focus from the field that owns it.
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) {
    m_hotRow = indexOfTopLevelItem(item);
    if (m_owner) zui::sendAppMessage(m_owner.data(), WM_DROPDOWN_HOVER, reinterpret_cast<WPARAM>(this), 0);
  });
}

int CListCtrlHighlight::GetColumnLimit(int column) const {
  const auto it = m_columnLimits.find(column);
  return it == m_columnLimits.end() ? -1 : it->second;
}

int CListCtrlHighlight::RowHeight() const { return QFontMetrics(font()).height() + 2; }

int CListCtrlHighlight::TotalRowHeight() const { return topLevelItemCount() * RowHeight(); }

int CListCtrlHighlight::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

QString CListCtrlHighlight::GetCompletion(int item, const QString& word) const {
  if (item < 0 || item >= topLevelItemCount()) return word;
  const QTreeWidgetItem* row = topLevelItem(item);
  const QString first = row->text(0), second = row->text(1);
  if (word == first && !second.isEmpty()) return second;
  if (word == second && !first.isEmpty()) return first;
  return word;
}

QSize CListCtrlHighlight::MeasureCell(const QString& text, const QString& highlight, int widthLimit) const {
  Advances& m = Metrics();
  int width = 0, height = 0;
  for (const auto& [piece, marked] : SplitHighlighted(text, highlight)) {
    int w = m.Width(piece, marked);
    height = std::max(height, (marked ? m.bold : m.plain).height());
    if (widthLimit >= 0 && width + w > widthLimit) {
      width += m.Width(Elide(marked ? m.bold : m.plain, piece, std::max(0, widthLimit - width), false), marked);
      break;
    }
    width += w;
  }
  return QSize(width, height);
}

void CListCtrlHighlight::DrawRow(zui::Dc& dc, int row, const zui::Rect& rect, bool selected, bool focused) const {
  const bool listFocus = hasFocus();
  dc.FillSolidRect(rect, selected ? (listFocus ? m_selBk : m_selBkNoFocus) : zui::GetSysColor(zui::COLOR_WINDOW));
  if (focused) dc.DrawFocusRect(rect);
  if (selected) dc.SetTextColor(listFocus ? m_selText : m_selTextNoFocus);
  dc.SetBkMode(TRANSPARENT);
  const QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return;
  int x = rect.left;
  for (int column = 0; column < columnCount(); ++column) {
    const int width = columnWidth(column);
    if (isColumnHidden(column)) continue;
    const zui::Rect cell(x, rect.top, x + width - kCellGap, rect.bottom);
    x += width;
    if (cell.right <= cell.left) continue;
    const Qt::Alignment a = Qt::Alignment(headerItem()->textAlignment(column));
    const int alignment = a & Qt::AlignHCenter ? DT_CENTER : a & Qt::AlignRight ? DT_RIGHT : DT_LEFT;
    DrawCell(dc, item->text(column), cell, alignment, GetColumnLimit(column));
  }
}

void CListCtrlHighlight::DrawCell(zui::Dc& dc, const QString& text, zui::Rect cell, int alignment, int limit) const {
  Advances& m = Metrics();
  if (m_highlight.isEmpty()) {
    dc.SelectFont(m.plainFont);
    dc.DrawText(text, cell, DT_VCENTER | DT_SINGLELINE | alignment | DT_NOPREFIX | (alignment == DT_RIGHT ? 0 : DT_END_ELLIPSIS));
    return;
  }
  auto pieces = SplitHighlighted(text, m_highlight);
  const bool fromRight = alignment == DT_RIGHT;
  if (fromRight) std::reverse(pieces.begin(), pieces.end());
  // Pieces are placed one after another; a column limit cuts the piece
  // that passes it and ends the cell.
  const int room = limit >= 0 ? std::min(limit, cell.Width()) : cell.Width();
  int used = 0;
  int x = fromRight ? cell.right : cell.left;
  if (alignment == DT_CENTER) {
    int total = 0;
    for (const auto& [piece, marked] : pieces) total += m.Width(piece, marked);
    x = cell.left + std::max(0, (cell.Width() - std::min(total, room)) / 2);
  }
  QPainter& painter = dc.painter();
  painter.save();
  painter.setPen(zui::toQColor(dc.GetTextColor()));
  painter.setClipRect(cell.toQRect(), Qt::IntersectClip);
  for (const auto& [piece, marked] : pieces) {
    const QFontMetrics& fm = marked ? m.bold : m.plain;
    QString shown = piece;
    int w = m.Width(piece, marked);
    bool last = false;
    if (used + w > room) {
      shown = Elide(fm, piece, room - used, fromRight);
      w = m.Width(shown, marked);
      last = true;
    }
    painter.setFont(marked ? m.boldFont : m.plainFont);
    const int left = fromRight ? x - w : x;
    painter.drawText(QPoint(left, cell.top + (cell.Height() - fm.height()) / 2 + fm.ascent()), shown);
    used += w;
    x = fromRight ? x - w : x + w;
    if (last) break;
  }
  painter.restore();
  dc.SelectFont(m.plainFont);
}

void CListCtrlHighlight::FitToOwner() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  const int frame = 2 * frameWidth();
  const int rows = TotalRowHeight();
  if (m_owner) {
    const QRect owner(m_owner->mapTo(parent, QPoint(0, 0)), m_owner->size());
    const int below = parent->height() - (owner.bottom() + 1);
    const int above = owner.top();
    const bool openAbove = below < m_minRoomBelow && (above >= m_minRoomBelow || above > below);
    int available = openAbove ? above : below;
    if (m_maxHeight > 0) available = std::min(available, m_maxHeight);
    const int height = std::min(available, rows + frame);
    setGeometry(owner.left(), openAbove ? owner.top() - height : owner.bottom() + 1, owner.width(), std::max(0, height));
    return;
  }
  int available = (m_limitHeight && m_maxHeight > 0) ? m_maxHeight : parent->height();
  available -= y();
  const int client = std::min(rows, std::max(0, available - frame));
  resize(width(), client + frame);
  // The last column takes the room the others leave.
  const int last = columnCount() - 1;
  if (last < 0) return;
  const int limit = GetColumnLimit(last);
  if (limit < 0) {
    resizeColumnToContents(last);
    return;
  }
  int others = 0;
  for (int c = 0; c < last; ++c) others += columnWidth(c);
  int room = width() - frame - others;
  if (rows > client) room -= verticalScrollBar()->sizeHint().width();
  if (room - limit < 1) return;
  setColumnWidth(last, room);
  SetColumnLimit(last, room);
}

void CListCtrlHighlight::ForwardNavigation(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
    QApplication::sendEvent(this, &copy);
  } else if (event->type() == QEvent::Wheel) {
    QApplication::sendEvent(viewport(), event);
  }
  if (QTreeWidgetItem* current = currentItem()) current->setSelected(true);
}

void CListCtrlHighlight::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !m_owner) return;
  ListClickInfo info{event->position().toPoint(), indexAt(event->position().toPoint()).row()};
  zui::sendAppMessage(m_owner.data(), WM_DROPDOWN_CLICK, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&info));
}
