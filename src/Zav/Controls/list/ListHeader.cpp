/*
 * Keeps a column object for each header section and makes the widths of both agree. Columns are
 * stored by logical index, while fitting, saving and painting order go by visual position. A
 * change of width or visibility is written to the column first, fitted to the list's viewport by
 * FitColumns, then pushed to Qt's sections by ApplyWidths; m_applying keeps the resize signals of
 * that push from starting another fit. Rows read the result through VisibleColumns. Captions are
 * drawn from a small markup of "%" codes.
 */
#include "Controls/list/ListHeader.h"

#include "Controls/pictures/ControlBitmaps.h"
#include "Controls/list/ListControl.h"
#include "Controls/common/ThemeHelper.h"
#include "Controls/list/ColumnFit.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QMouseEvent>
#include <QPainter>

CZavListColumn::CZavListColumn(const QString& text, UINT_PTR key, int width, int minWidth, int secondFlag, bool fill,
                               int image, bool visible)
    : m_key(key), m_visible(visible), m_secondFlag(secondFlag), m_fill(fill), m_minWidth(minWidth), m_width(width),
      m_initialWidth(width), m_image(image) {
  // The text may carry a tooltip after "%t": "Name%tFull name" gives the caption "Name" and the
  // tooltip "Full name".
  const qsizetype split = text.indexOf(QLatin1String("%t"));
  m_caption = split < 0 ? text : text.left(split);
  m_tooltip = split < 0 ? QString() : text.mid(split + 2);
}

CZavListColumn::CZavListColumn(UINT textId, int width, int minWidth, int secondFlag, bool fill, int image, bool visible)
    : CZavListColumn(zui::loadString(textId), textId, width, minWidth, secondFlag, fill, image, visible) {}

CZavListHeader::CZavListHeader(CZavListControl* list) : QHeaderView(Qt::Horizontal, list), m_list(list) {
  setMouseTracking(true);
  setSectionsMovable(true);
  setSectionsClickable(false);
  setHighlightSections(false);
  // Qt must not widen the last section by itself, because the widths come from FitColumns.
  setStretchLastSection(false);
  setMinimumSectionSize(1);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const QImage bitmap = ControlBitmap(IDB_LIST_HEADER_IMAGES);
  if (!bitmap.isNull()) {
    // The bitmap is a strip of six images side by side. The height is kept as the image size and
    // also serves as the width when captions and icons are laid out.
    m_imageSize = bitmap.height();
    m_images = CImageList(bitmap.width() / 6, bitmap.height());
    m_images.Add(bitmap, RGB(255, 0, 255));
  }
  connect(this, &QHeaderView::sectionResized, this, &CZavListHeader::OnSectionResized);
  connect(this, &QHeaderView::sectionMoved, this, [this] {
    InvalidateOrder();
    // The section has been dropped at its new place, so it must no longer be painted as pressed.
    m_heldItem = -1;
    if (m_list) m_list->viewport()->update();
    emit layoutChanged();
  });
  connect(this, &QHeaderView::sectionHandleDoubleClicked, this, [this](int logical) { AutoSize(GetColumn(logical)); });
}

CZavListHeader::~CZavListHeader() = default;

// The index is the logical section number. A null column or an index already in use is refused,
// and the column passed in is then destroyed.
bool CZavListHeader::AddColumn(int index, std::unique_ptr<CZavListColumn> column) {
  if (!column || m_columns.count(index)) return false;
  column->m_header = this;
  column->m_itemIndex = index;
  m_columns[index] = std::move(column);
  InvalidateOrder();
  return true;
}

void CZavListHeader::RemoveAllColumns() {
  m_columns.clear();
  m_hotItem = m_heldItem = -1;
  InvalidateOrder();
}

CZavListColumn* CZavListHeader::GetColumn(int itemIndex) const {
  auto it = m_columns.find(itemIndex);
  return it == m_columns.end() ? nullptr : it->second.get();
}

CZavListColumn* CZavListHeader::GetColumnAt(int position) const {
  if (position < 0 || position >= count()) return nullptr;
  return GetColumn(logicalIndex(position));
}

// Finds the column by address and gives its visual position, the opposite of GetColumnAt; -1 for
// null or a column of another header.
int CZavListHeader::GetPositionOf(const CZavListColumn* column) const {
  for (const auto& [index, c] : m_columns)
    if (c.get() == column) return visualIndex(index);
  return -1;
}

// The list is built in visual order and kept until the order is invalidated. Callers get a
// reference to the cache itself, so they must not move or hide columns while looping over it.
const std::vector<CZavListColumn*>& CZavListHeader::VisibleColumns() const {
  if (!m_visibleValid) {
    m_visible.clear();
    for (int p = 0; p < count(); ++p)
      if (CZavListColumn* c = GetColumnAt(p); c && c->m_visible) m_visible.push_back(c);
    m_visibleValid = true;
  }
  return m_visible;
}

void CZavListHeader::SetColumnVisible(CZavListColumn* column, bool visible) {
  if (!column || column->m_visible == visible) return;
  column->m_visible = visible;
  InvalidateOrder();
  if (m_list) m_list->BeginUpdate();
  FitColumns(-1);
  // FitColumns applies only a successful fit, so this call makes sure that the section is shown or
  // hidden in either case.
  ApplyWidths();
  if (m_list) m_list->EndUpdate();
  emit layoutChanged();
}

void CZavListHeader::ApplyWidths() {
  // Showing, hiding and resizing sections emits sectionResized; the flag makes OnSectionResized
  // ignore these and act only on a resize from elsewhere.
  m_applying = true;
  for (const auto& [index, column] : m_columns) {
    // A column may be registered for a section the header does not have; it is left alone.
    if (index >= count()) continue;
    if (column->m_visible) {
      if (isSectionHidden(index)) showSection(index);
      if (sectionSize(index) != column->m_width) resizeSection(index, column->m_width);
    } else if (!isSectionHidden(index)) {
      hideSection(index);
    }
  }
  m_applying = false;
  InvalidateOrder();
  if (m_list) m_list->viewport()->update();
}

// k is a visual position, or -1 for a fit not tied to one column. The computed widths are written
// to the columns even when the fit fails, but the sections then stay untouched, so a caller that
// gets false has to call ApplyWidths itself if it wants them to agree.
bool CZavListHeader::FitColumns(int k) {
  const int n = count();
  if (k >= n) return false;
  std::vector<ColumnFit> fit;
  std::vector<CZavListColumn*> byPosition;
  for (int p = 0; p < n; ++p) {
    CZavListColumn* c = GetColumnAt(p);
    byPosition.push_back(c);
    // A section without a column gets a hidden entry of width 0, so that index p means the same
    // position in both vectors.
    fit.push_back(c ? ColumnFit{c->m_width, c->m_minWidth, c->m_fill, c->m_visible} : ColumnFit{0, 0, false, false});
  }
  const bool fitted = FitColumnWidths(fit, m_list ? m_list->viewport()->width() : width(), k);
  for (int p = 0; p < n; ++p)
    if (byPosition[p]) byPosition[p]->m_width = fit[p].width;
  if (fitted) ApplyWidths();
  return fitted;
}

void CZavListHeader::AutoSize(CZavListColumn* column) {
  if (!column || column->m_fill || !m_list) return;
  m_list->BeginUpdate();
  const int previous = column->m_width;
  column->m_width = m_list->GetBestColumnWidth(column) + 3;
  // The fit is tried around this column first, then over all columns; if both fail, the column
  // gets its former width back.
  if (!FitColumns(GetPositionOf(column)) && !FitColumns(-1)) {
    column->m_width = previous;
    ApplyWidths();
  }
  m_list->EndUpdate();
  emit layoutChanged();
}

// Handles a resize that did not come from ApplyWidths. Dragging a column from 80 to 120 stores 120
// and fits the columns at that position; if they cannot fit, 80 is stored again and ApplyWidths
// moves the section back.
void CZavListHeader::OnSectionResized(int logicalIndex, int oldSize, int newSize) {
  InvalidateOrder();
  if (m_applying) return;
  CZavListColumn* column = GetColumn(logicalIndex);
  if (!column || !column->m_visible) return;
  if (m_list) m_list->BeginUpdate();
  column->m_width = newSize;
  if (!FitColumns(visualIndex(logicalIndex))) {
    column->m_width = oldSize;
    ApplyWidths();
  }
  if (m_list) m_list->EndUpdate();
  emit layoutChanged();
}

// Writes key:width:visible for each column in visual order, so the order of the parts is the order
// of the columns: "7:120:1;9:80:0;" is column 7, shown, followed by column 9, hidden.
QString CZavListHeader::SaveLayout() const {
  QString out;
  for (int p = 0; p < count(); ++p)
    if (const CZavListColumn* c = GetColumnAt(p))
      out += QStringLiteral("%1:%2:%3;").arg(c->m_key).arg(c->m_width).arg(c->m_visible ? 1 : 0);
  return out;
}

// The whole string is parsed before anything is changed, so a malformed part returns false and
// leaves the header as it was. Keys that match no column are skipped, and a width below the
// column's minimum is raised to it.
bool CZavListHeader::RestoreLayout(const QString& layout) {
  struct Entry { CZavListColumn* column; int width; bool visible; };
  std::vector<Entry> entries;
  for (const QString& part : layout.split(u';', Qt::SkipEmptyParts)) {
    const QStringList fields = part.split(u':');
    bool okKey = false, okWidth = false, okVisible = false;
    if (fields.size() != 3) return false;
    const UINT_PTR key = fields[0].toULongLong(&okKey);
    const int w = fields[1].toInt(&okWidth);
    const int visible = fields[2].toInt(&okVisible);
    if (!okKey || !okWidth || !okVisible || w < 0 || w > 100000) return false;
    for (const auto& [index, c] : m_columns)
      if (c->m_key == key) entries.push_back({c.get(), std::max(w, c->m_minWidth), visible != 0});
  }
  if (entries.empty()) return false;
  int position = 0;
  for (const Entry& e : entries) {
    e.column->m_width = e.width;
    e.column->m_visible = e.visible;
    const int from = GetPositionOf(e.column);
    // Each column is moved to the next place from the left, and the others shift. With A B C shown
    // and C A B saved, C moves from 2 to 0, after which A and B are already in place. Columns the
    // string does not name end up behind.
    if (from >= 0 && from != position) moveSection(from, position);
    ++position;
  }
  InvalidateOrder();
  if (!FitColumns(-1)) ApplyWidths();
  if (m_list) m_list->viewport()->update();
  return true;
}

void CZavListHeader::mouseMoveEvent(QMouseEvent* event) {
  QHeaderView::mouseMoveEvent(event);
  const int hot = logicalIndexAt(event->position().toPoint());
  if (hot != m_hotItem) {
    m_hotItem = hot;
    viewport()->update();
  }
}

void CZavListHeader::mousePressEvent(QMouseEvent* event) {
  // The pressed section is the one last seen under the mouse by mouseMoveEvent.
  m_heldItem = m_hotItem;
  QHeaderView::mousePressEvent(event);
  viewport()->update();
}

void CZavListHeader::mouseReleaseEvent(QMouseEvent* event) {
  m_heldItem = -1;
  QHeaderView::mouseReleaseEvent(event);
  viewport()->update();
}

void CZavListHeader::leaveEvent(QEvent* event) {
  QHeaderView::leaveEvent(event);
  m_hotItem = -1;
  viewport()->update();
}

void CZavListHeader::paintSection(QPainter* painter, const QRect& qrect, int logicalIndex) const {
  const CZavListColumn* column = GetColumn(logicalIndex);
  if (!column || !qrect.isValid()) return;
  painter->save();
  zui::Dc dc(*painter);
  dc.SelectFont(font());
  const zui::Rect rect = zui::Rect::fromQRect(qrect);
  // The pressed look (3) wins over the hot look (2); 1 is the normal state.
  const int state = logicalIndex == m_heldItem ? 3 : logicalIndex == m_hotItem ? 2 : 1;
  if (CXThemeHelper::IsAppThemed()) {
    CXThemeHelper::DrawHeaderItem(*painter, this, rect, state);
  } else {
    DrawFrameControl(dc, rect, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (state == 2 ? DFCS_HOT : 0) | (state == 3 ? DFCS_PUSHED : 0));
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(zui::fromQColor(palette().color(QPalette::ButtonText)));
  zui::Rect content = rect;
  if (column->m_image >= 0) {
    // The icon sits 4 from the left, or centred when that is less: 4 in a width of 40 with an
    // image of 16, 2 in a width of 20, and 0 when the section is narrower than the image.
    const int x = rect.left + std::max(0, std::min(4, (rect.Width() - m_imageSize) / 2));
    m_images.Draw(dc, column->m_image, x, rect.top + (rect.Height() - m_imageSize) / 2, ILD_TRANSPARENT);
    content.left += m_imageSize + 2;
  } else if (!column->m_caption.isEmpty()) {
    DrawHeaderCaption(dc, content, column->m_caption, m_images);
  }
  if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
    const int cx = rect.right - 10, cy = rect.top + rect.Height() / 2;
    QPolygon arrow;
    // The arrow points up for ascending order and down for descending.
    if (sortIndicatorOrder() == Qt::AscendingOrder) arrow << QPoint(cx - 3, cy + 2) << QPoint(cx + 3, cy + 2) << QPoint(cx, cy - 2);
    else arrow << QPoint(cx - 3, cy - 2) << QPoint(cx + 3, cy - 2) << QPoint(cx, cy + 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(arrow);
  }
  painter->restore();
}

// Splits the caption at "%" and lays the tokens out one after another, narrowing rect as it goes.
// The first character of a token is its code: l, c or r sets the alignment for what follows, i
// with one digit draws that image, and the rest is text. "%lName%i2" draws "Name" and then image
// 2. Plain text is treated as "%l" text.
void DrawHeaderCaption(zui::Dc& dc, zui::Rect rect, const QString& source, const CImageList& images) {
  const QString caption = source.startsWith(u'%') ? source : QStringLiteral("%l") + source;
  QStringList tokens = caption.split(u'%');
  tokens.removeFirst(); // the empty text before the leading "%"
  const int imageSize = images.GetImageSize().cy;
  UINT flags = DT_VCENTER | DT_SINGLELINE;
  bool right = false;
  for (qsizetype t = 0; t < tokens.size(); ++t) {
    QString token = tokens[t];
    if (token.size() >= 2 && token[0] == u'i') {
      const int index = token[1].digitValue();
      // The margin beside an image is at most 5 and shrinks with the space. In 0..100 with an
      // image of 16, a left image is drawn at 5 and text goes on at 21; a right image is drawn at
      // 79, which becomes the right edge.
      const int u = std::min(5, (rect.Width() - imageSize) / 2);
      int x = rect.left;
      if (u > 0) {
        if (right) {
          x = rect.right - u - imageSize;
          rect.right = x;
        } else {
          x = rect.left + u;
          rect.left = x + imageSize;
        }
      } else {
        rect.left = x + imageSize;
      }
      // digitValue gives -1 for a character that is no digit; the space is used up but nothing is
      // drawn.
      if (index >= 0) images.Draw(dc, index, x, rect.top + (rect.Height() - imageSize) / 2, ILD_TRANSPARENT);
      token.remove(0, 2);
    } else if (!token.isEmpty()) {
      const QChar code = token[0];
      if (code == u'l') flags = (flags & ~(DT_CENTER | DT_RIGHT)), right = false;
      else if (code == u'c') flags = (flags & ~DT_RIGHT) | DT_CENTER, right = false;
      else if (code == u'r') flags = (flags & ~DT_CENTER) | DT_RIGHT, right = true;
      token.remove(0, 1);
    }
    if (token.isEmpty()) continue;
    const int savedRight = rect.right;
    const bool moreFollow = t + 1 < tokens.size();
    // Right-aligned text with more tokens behind it leaves room for an image at the edge: 20 for
    // an image of 16. The full right edge is restored after the text.
    if (right && moreFollow) rect.right -= imageSize + 4;
    zui::Rect measured = rect;
    dc.DrawText(token, measured, flags | DT_CALCRECT);
    const int freeWidth = rect.Width() - measured.Width();
    if (freeWidth > 0) rect.left += std::min(5, freeWidth / 2);
    dc.DrawText(token, rect, flags | DT_END_ELLIPSIS);
    // Text cut by the ellipsis measures wider than its space, so the left edge is stopped at the
    // right one and the width left over cannot become negative.
    rect.left = std::min(rect.left + measured.Width(), rect.right);
    rect.right = savedRight;
  }
}
