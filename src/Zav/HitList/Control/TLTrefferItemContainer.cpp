/*
 * Arranges cells inside another cell and puts the title text beneath such a grid. MeasureGrid
 * settles the columns and row heights, ChildRect turns them into rectangles, and DrawChildren
 * hands these to the children, which store them for HitChildren. Measuring therefore has to come
 * before drawing, and drawing before hit-testing. The title measures its grid again when it draws
 * its text, since the text starts where the grid ends.
 */
#include "HitList/Control/TLTrefferItemContainer.h"

#include "HitList/Control/TLControl.h"

#include <algorithm>

CTLTrefferItemContainer::CTLTrefferItemContainer(QString name, ITLOwner* owner)
    : CTLTrefferItem(std::move(name), owner) {}

bool CTLTrefferItemContainer::AddChild(TLItemPtr child) {
  if (!child) return false;
  // The child takes the entry the container has at this moment. A later SetOwnerEntry on the
  // container does not reach it, so the container needs its entry first.
  child->SetOwnerEntry(m_ownerEntry);
  m_children.push_back(std::move(child));
  return true;
}

void CTLTrefferItemContainer::RemoveAllChildren() { m_children.clear(); }

// A maximum of 0 lets MeasureGrid start with one column per child; the minimum limits its
// wrapping. A reversed range is refused and the old one stays.
bool CTLTrefferItemContainer::SetColumnRange(int minimum, int maximum) {
  if (maximum < minimum) return false;
  m_minColumns = minimum;
  m_maxColumns = maximum;
  return true;
}

int CTLTrefferItemContainer::MeasureGrid(TLDrawContext& context) {
  m_rowHeights.clear();
  const int n = static_cast<int>(m_children.size());
  if (n == 0) {
    m_columns = m_rows = 0;
    return 0;
  }
  m_rows = 1;
  m_columns = m_maxColumns ? m_maxColumns : n;
  const int width = context.rect.Width();
  int w = width / m_columns;
  // Adds rows until the columns are wide enough or their minimum count is reached. Seven children
  // in a width of 100 start at 14 each; two rows give (7 + 1) / 2 = 4 columns of 25, which
  // satisfies the default minimum of 23.
  while (w < m_minColumnWidth && m_columns > std::max(m_minColumns, 1)) {
    ++m_rows;
    m_columns = (n + m_rows - 1) / m_rows;
    w = width / m_columns;
  }
  int rowMax = 0;
  for (int i = 0; i < n; ++i) {
    TLDrawContext child = context;
    child.rect.right = child.rect.left + w;
    rowMax = std::max(rowMax, m_children[static_cast<std::size_t>(i)]->GetHeight(child, true));
    if ((i + 1) % m_columns == 0) {
      m_rowHeights.push_back(rowMax);
      rowMax = 0;
    }
  }
  if (rowMax != 0) m_rowHeights.push_back(rowMax);
  return GridHeight();
}

int CTLTrefferItemContainer::GridHeight() const {
  int sum = 0;
  for (int h : m_rowHeights) sum += h;
  return sum;
}

int CTLTrefferItemContainer::GetHeight(TLDrawContext& context, bool remeasure) {
  if (remeasure) return MeasureGrid(context);
  return GridHeight();
}

bool CTLTrefferItemContainer::ChildRect(int index, const zui::Rect& r, zui::Rect& out) const {
  const int n = static_cast<int>(m_children.size());
  if (index < 0 || index >= n || m_columns <= 0 || m_children[static_cast<std::size_t>(index)]->IsEmpty()) return false;
  const int column = index % m_columns, row = index / m_columns;
  const int cw = r.Width() / m_columns;
  out.left = r.left + column * cw;
  // The last column runs to the container's edge and absorbs the division's remainder: a width of
  // 103 in 4 columns gives 25 each and 28 for the last.
  out.right = column == m_columns - 1 ? r.right : out.left + cw;
  if (row < static_cast<int>(m_rowHeights.size())) {
    out.top = r.top;
    for (int i = 0; i < row; ++i) out.top += m_rowHeights[static_cast<std::size_t>(i)];
    out.bottom = out.top + m_rowHeights[static_cast<std::size_t>(row)];
  }
  // Span into the following columns of the row while they are missing or empty.
  for (int c = column + 1; c < m_columns; ++c) {
    // With 4 columns of 25 and children 1 and 2 empty, child 0 widens from 25 to 75 and stops at
    // child 3.
    const int next = row * m_columns + c;
    if (next < n && !m_children[static_cast<std::size_t>(next)]->IsEmpty()) break;
    out.right = c == m_columns - 1 ? r.right : out.right + cw;
  }
  return true;
}

void CTLTrefferItemContainer::DrawChildren(TLDrawContext& context, const zui::Rect& container) {
  for (int i = 0; i < static_cast<int>(m_children.size()); ++i) {
    zui::Rect rect;
    if (!ChildRect(i, container, rect)) continue;
    TLDrawContext child = context;
    child.rect = rect;
    m_children[static_cast<std::size_t>(i)]->Draw(child);
  }
}

int CTLTrefferItemContainer::Draw(TLDrawContext& context) {
  SetRect(context.rect);
  CTLTrefferItem::DrawText(context);
  DrawChildren(context, context.rect);
  return 0;
}

CTLTrefferItem* CTLTrefferItemContainer::HitChildren(zui::Point point, zui::Rect& rect) {
  // Children are matched by the rectangles they stored, so one that has none yet cannot be hit.
  // The first match ends the search, even if its own HitTest returns null.
  for (const TLItemPtr& child : m_children) {
    zui::Rect childRect;
    if (!child || child->IsEmpty() || !child->IsVisible() || !child->GetRect(childRect)) continue;
    if (!childRect.PtInRect(point)) continue;
    rect = childRect;
    return child->HitTest(point, rect);
  }
  return nullptr;
}

CTLTrefferItem* CTLTrefferItemContainer::HitTest(zui::Point point, zui::Rect& rect) {
  if (CTLTrefferItem* hit = HitChildren(point, rect)) return hit;
  return IsEmpty() ? nullptr : this;
}

// ----- title -----

CTLTrefferItemTitle::CTLTrefferItemTitle(QString name, ITLOwner* owner)
    : CTLTrefferItemContainer(std::move(name), owner) {
  m_margins = {2, 5, 2, 5};
  m_minColumnWidth = 150;
}

CMarkupPainter& CTLTrefferItemTitle::GetFormatter() const { return PaintManager().Formatter(kFormatterTitle); }
CMarkupPainter& CTLTrefferItemTitleOld::GetFormatter() const {
  return PaintManager().Formatter(kFormatterColumnTitle);
}

int CTLTrefferItemTitle::TitleLines() const {
  const CTLControl* list = m_ownerEntry ? m_ownerEntry->GetList() : nullptr;
  return list ? list->GetTitleLines() : 2;
}

int CTLTrefferItemTitle::GetHeight(TLDrawContext& context, bool remeasure) {
  // The title wraps, so its height follows from the width, and an unchanged width is enough to
  // reuse the stored height.
  if (!context.device || (!remeasure && m_rect.Width() == context.rect.Width() && !m_rect.IsRectEmpty()))
    return m_rect.Height();
  zui::Rect text = context.rect;
  text.left += m_margins.left;
  text.right -= m_margins.right;
  text.bottom = text.top;
  int lines = TitleLines();
  GetFormatter().DrawFormatted(nullptr, context.device, text, lines, m_text, kMarkupMeasureOnly, &m_layout);
  const int grid = MeasureGrid(context);
  m_rect = context.rect;
  // A text 30 high under a grid of 16 gives 5 + 5 + 30 + 16 = 56.
  const int height = m_margins.top + m_margins.bottom + text.Height() + grid;
  m_rect.bottom = m_rect.top + height;
  return height;
}

int CTLTrefferItemTitle::Draw(TLDrawContext& context) {
  if (m_text.GetText().IsEmpty()) return 0;
  SetRect(context.rect);
  // DrawText lays out the grid for the current width, so it must run before DrawChildren, which
  // uses those columns and row heights.
  DrawText(context);
  DrawChildren(context, context.rect);
  return 0;
}

void CTLTrefferItemTitle::DrawText(TLDrawContext& context) {
  if (m_text.GetText().IsEmpty()) return;
  const int grid = MeasureGrid(context);
  zui::Rect rect = context.rect;
  rect.top += grid + m_margins.top;
  rect.left += m_margins.left;
  rect.right -= m_margins.right;
  rect.bottom -= m_margins.bottom;
  int lines = TitleLines();
  m_truncated = GetFormatter().DrawFormatted(context.painter, context.device, rect, lines, m_text, 0, &m_layout);
}

CTLTrefferItem* CTLTrefferItemTitle::HitTest(zui::Point point, zui::Rect& rect) {
  if (CTLTrefferItem* hit = HitChildren(point, rect)) return hit;
  if (CTLTrefferItem::IsEmpty()) return nullptr;
  // The title's own area begins below the grid; AddTextOffset shifts a position by the same
  // height.
  rect.top += GridHeight();
  return this;
}

void CTLTrefferItemTitle::AddTextOffset(zui::Point& position) const { position.y += GridHeight(); }

bool IsTitleItem(const CTLTrefferItem* item) { return dynamic_cast<const CTLTrefferItemTitle*>(item) != nullptr; }
