/*
 * Implements the list's cells: text, image, button, check box, HTML link and embedded dialog. The
 * base Draw records the cell's rectangle, fills the background and passes the rectangle less its
 * margins to DrawContent, which a cell type can replace. Mouse calls change the hover or image
 * state, which then repaints the cell or is reported through the owning entry. Cells that hold a
 * real widget leave it to a CellWindow, which registers it with the list and moves it along
 * whenever the cell is drawn.
 */
#include "Controls/list/ListCells.h"

#include "Controls/list/CellText.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/html/HTMLStatic.h"
#include "Controls/list/ListControl.h"
#include "Controls/list/ListEntry.h"
#include "uikit/Color.h"

#include <QFontMetrics>

#include <atomic>

// ---- text cell ---------------------------------------------------------------

CZavListEntryItem::CZavListEntryItem(UINT cellId, const QString& text, COLORREF background, COLORREF hoverBackground)
    : m_text(text), m_cellId(cellId), m_background(background), m_hoverBackground(hoverBackground) {}

CZavListEntryItem::~CZavListEntryItem() = default;

// Null while the cell belongs to no entry; repaint and hover requests then do nothing.
CZavListControl* CZavListEntryItem::GetList() const { return m_owner ? m_owner->GetList() : nullptr; }

void CZavListEntryItem::InvalidateInList() {
  zui::Rect r;
  // A cell with an empty rectangle has no place on screen yet, so there is nothing to repaint.
  if (CZavListControl* list = GetList(); list && GetRect(r)) list->InvalidateCell(r);
}

void CZavListEntryItem::SendHover(bool entered) {
  // A cell without a hover colour sends no hover message, although m_hovered is still kept up to
  // date.
  if (m_hoverBackground == CLR_NONE || !m_owner) return;
  CZavListControl* list = GetList();
  if (!list) return;
  InvalidateInList();
  list->Notify(WM_LISTCELL_HOVER, reinterpret_cast<WPARAM>(this), entered ? 1 : 0);
}

int CZavListEntryItem::MeasureHeight(const ListDrawContext& context, bool measure) {
  if (!m_visible) return 0;
  // At an unchanged width the height of the last rectangle is reused; measure forces a new
  // calculation. A font height of 16 with margins of 2 above and below gives 20.
  if (!measure && m_rect.Width() == context.rect.Width()) return m_rect.Height();
  if (m_text.isEmpty() || !context.dc) return 0;
  return context.dc->GetTextMetrics().tmHeight + m_margins.top + m_margins.bottom;
}

int CZavListEntryItem::Draw(const ListDrawContext& context) {
  if (!context.list || !m_visible) return 0;
  // Recorded even without a dc, so a pass that paints nothing still updates the rectangle that
  // repaints rely on.
  SetRect(context.rect);
  if (context.dc) {
    if (m_hovered && m_hoverBackground != CLR_NONE) context.dc->FillSolidRect(context.rect, m_hoverBackground);
    else if (m_background != CLR_NONE) context.dc->FillSolidRect(context.rect, m_background);
  }
  ListDrawContext content = context;
  content.rect.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  DrawContent(content);
  // The width left inside the margins: a cell 100 wide with 2 on each side returns 96.
  return content.rect.Width();
}

void CZavListEntryItem::DrawContent(const ListDrawContext& context) {
  if (!context.dc) return;
  zui::Dc& dc = *context.dc;
  // Font and pen must be set first, because celltext draws with whatever the painter holds.
  dc.painter().setFont(dc.GetFont());
  dc.painter().setPen(zui::toQColor(dc.GetTextColor()));
  m_cut = celltext::Draw(dc.painter(), m_text, context.rect, m_textCache);
}

int CZavListEntryItem::MeasureWidth(zui::Dc& dc) {
  if (m_text.isEmpty()) return 0;
  return celltext::Width(dc.GetFont(), dc.device(), m_text);
}

bool CZavListEntryItem::OnLButtonDown(bool& keepCurrentRow) {
  keepCurrentRow = false;
  return false;
}

bool CZavListEntryItem::OnLButtonUp(CZavListControl*) { return false; }

bool CZavListEntryItem::OnLButtonDblClk() {
  if (m_owner) m_owner->NotifyChanged(this, true);
  return true;
}

void CZavListEntryItem::SetMargins(int left, int top, int right, int bottom) { m_margins = zui::Rect(left, top, right, bottom); }

CZavListEntryItem* CZavListEntryItem::HitTest(zui::Point, zui::Rect&) { return this; }

void CZavListEntryItem::OnMouseEnter(UINT, zui::Point) {
  // Repeated enter calls are ignored, so one stay of the mouse gives one hover message.
  if (m_hovered) return;
  m_hovered = true;
  SendHover(true);
}

void CZavListEntryItem::OnMouseLeave() {
  if (!m_hovered) return;
  m_hovered = false;
  SendHover(false);
}

bool CZavListEntryItem::AdjustTipRect(zui::Dc&, zui::Rect&) { return true; }

bool CZavListEntryItem::SetRect(const zui::Rect& rect) {
  m_rect = rect;
  return true;
}

bool CZavListEntryItem::GetRect(zui::Rect& rect) const {
  // On false the caller's rectangle is left untouched.
  if (m_rect.IsRectEmpty()) return false;
  rect = m_rect;
  return true;
}

void CZavListEntryItem::SetColors(COLORREF background, COLORREF hoverBackground) {
  m_background = background;
  InvalidateInList();
  m_hoverBackground = hoverBackground;
}

// Repaints like the mouse calls do, but sends no hover message.
void CZavListEntryItem::SetHovered(bool hovered) {
  m_hovered = hovered;
  InvalidateInList();
}

// ---- image cell --------------------------------------------------------------

CZavListEntryItemImage::CZavListEntryItemImage(UINT cellId, std::shared_ptr<const CImageList> images, UINT alignment)
    : CZavListEntryItem(cellId, QString(), CLR_NONE, CLR_NONE), m_alignment(alignment) {
  m_margins = zui::Rect(2, 2, 2, 2);
  SetImageList(std::move(images));
  m_cut = false;
}

void CZavListEntryItemImage::SetImageList(std::shared_ptr<const CImageList> images) {
  m_images = std::move(images);
  // Holds the image's size from now on; PlaceImage moves the rectangle but keeps width and height.
  // Without images it is empty.
  m_imageRect = m_images ? m_images->GetImageRect() : zui::Rect();
}

int CZavListEntryItemImage::MeasureHeight(const ListDrawContext&, bool measure) {
  if (!m_visible) return 0;
  if (!measure) return m_rect.Height();
  return m_imageRect.Height() + m_margins.top + m_margins.bottom;
}

int CZavListEntryItemImage::Draw(const ListDrawContext& context) {
  const int width = CZavListEntryItem::Draw(context);
  // A hidden cell, or one narrower than its margins, returns no positive width and gets no image.
  if (width > 0 && context.dc && m_images) {
    zui::Rect content = context.rect;
    content.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
    PlaceImage(content);
    m_images->Draw(*context.dc, m_state, m_imageRect.left, m_imageRect.top, ILD_NORMAL);
  }
  return width;
}

// Left and top are the defaults, and centring wins over right or bottom when both bits are set. In
// an area from 2 to 102 a centred image 16 wide starts at 2 + (100 - 16) / 2 = 44.
zui::Rect CZavListEntryItemImage::PlaceImage(const zui::Rect& area) {
  const int w = m_imageRect.Width(), h = m_imageRect.Height();
  int x = area.left, y = area.top;
  if (m_alignment & kImageCenter) x = area.left + (area.Width() - w) / 2;
  else if (m_alignment & kImageRight) x = area.right - w;
  if (m_alignment & kImageVCenter) y = area.top + (area.Height() - h) / 2;
  else if (m_alignment & kImageBottom) y = area.bottom - h;
  m_imageRect = zui::Rect(x, y, x + w, y + h);
  return m_imageRect;
}

// The rectangle is the cell's on entry and the image's after a hit. The image is placed anew for
// the given rectangle, and a point beside it counts as no hit.
CZavListEntryItem* CZavListEntryItemImage::HitTest(zui::Point point, zui::Rect& rect) {
  if (!m_visible || IsDisabledState()) return nullptr;
  zui::Rect area = rect;
  area.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  PlaceImage(area);
  if (!m_imageRect.PtInRect(point)) return nullptr;
  rect = m_imageRect;
  return this;
}

bool CZavListEntryItemImage::AdjustTipRect(zui::Dc& dc, zui::Rect& rect) {
  // Sized to the text instead of the cell: left 10, margins of 2 and a text 80 wide put the right
  // edge at 94.
  rect.right = rect.left + m_margins.left + dc.GetTextExtent(m_text).cx + m_margins.right;
  return false;
}

bool CZavListEntryItemImage::SetState(int state) {
  if (state == m_state) return false;
  m_state = state;
  if (!m_owner) return true;
  // Either the owner is told or the cell repaints itself, not both. Setting the present state
  // again returns false and does neither.
  if (m_notify) m_owner->NotifyChanged(this, true);
  else InvalidateInList();
  return true;
}

// ---- button cell -------------------------------------------------------------

bool CZavListEntryItemButton::OnLButtonDown(bool& keepCurrentRow) {
  keepCurrentRow = false;
  SetPushed();
  return true;
}

bool CZavListEntryItemButton::OnLButtonUp(CZavListControl*) {
  // Back to hot rather than normal, since the mouse is taken to be still over the button;
  // OnMouseLeave sets it normal.
  SetHot();
  return true;
}

void CZavListEntryItemButton::OnMouseEnter(UINT flags, zui::Point point) {
  CZavListEntryItem::OnMouseEnter(flags, point);
  SetHot();
}

void CZavListEntryItemButton::OnMouseLeave() {
  CZavListEntryItem::OnMouseLeave();
  SetNormal();
}

// Reports the image's rectangle instead of the cell's, so InvalidateInList repaints just the
// image.
bool CZavListEntryItemButton::GetRect(zui::Rect& rect) const {
  if (!m_imageRect.IsRectEmpty()) {
    rect = m_imageRect;
    return true;
  }
  return CZavListEntryItem::GetRect(rect);
}

// ---- check-box cell ----------------------------------------------------------

CZavListEntryItemCheck::CZavListEntryItemCheck(UINT cellId, std::shared_ptr<const CImageList> images, UINT alignment,
                                               bool marked)
    : CZavListEntryItemButton(cellId, std::move(images), alignment) {
  if (marked) SetState(4);
}

bool CZavListEntryItemCheck::OnLButtonDown(bool& keepCurrentRow) {
  keepCurrentRow = true;
  SetPushed();
  return true;
}

bool CZavListEntryItemCheck::OnLButtonUp(CZavListControl*) {
  // States 0 to 3 are unchecked and 4 to 7 checked, so adding 4 modulo 8 flips the mark and keeps
  // the look: 2 becomes 6, and 6 becomes 2. The flip comes before NotifyChanged so that the
  // receiver finds the new state.
  SetState((m_state + 4) % 8);
  if (m_owner) m_owner->NotifyChanged(this, false);
  SetHot();
  return true;
}

// ---- windows in cells -------------------------------------------------------------

CellWindow::CellWindow(CZavListEntryItem* cell, CZavListControl* list, std::unique_ptr<QWidget> window)
    : m_cell(cell), m_list(list) {
  // Without a window the object stays empty, and Place does nothing.
  if (!window) return;
  if (list) {
    // setParent hides a widget, so show has to follow it.
    window->setParent(list->viewport());
    window->show();
  }
  m_window = window.release(); // a child of the list's viewport; deleted by this object
  if (list) list->RegisterEmbedded(cell, m_window);
}

CellWindow::~CellWindow() {
  // The list drops the cell before its widget is deleted. If the viewport has already deleted the
  // widget as its child, m_window is null and nothing is deleted twice.
  if (m_list) m_list->UnregisterEmbedded(m_cell);
  std::unique_ptr<QWidget> owned(m_window.data());
}

CZavListControl* CellWindow::list() const { return m_list.data(); }

void CellWindow::Place(const zui::Rect& rect) {
  if (!m_window) return;
  // An unchanged geometry causes no move and no repaint, but the list is told of the draw in
  // either case.
  if (zui::Rect::fromQRect(m_window->geometry()) != rect) {
    m_window->setGeometry(rect.toQRect());
    m_window->update();
  }
  if (m_list) m_list->MarkEmbeddedDrawn(m_cell);
}

// ---- HTML link cell ----------------------------------------------------------

namespace {
// Shared by all link cells, so each gets a number of its own, starting at 1.
std::atomic<long long> g_nextLinkNumber{1};

std::unique_ptr<CHTMLStatic> MakeLinkLabel(CZavListControl* list, const zui::Rect& rect, long long number,
                                           const QString& text, const QString& tooltip) {
  auto label = std::make_unique<CHTMLStatic>();
  label->setGeometry(rect.toQRect());
  label->setFocusPolicy(Qt::TabFocus);
  // The number serves as the link's target. The text is inserted last, so a "%1" inside it is not
  // taken for a placeholder.
  label->SetHtmlText(QStringLiteral("<a href=%1>%2</a>").arg(number).arg(text), list);
  label->SetToolTip(tooltip, rect);
  label->m_verticalAlignment = 4;
  if (list) label->SetHtmlFont(CHTMLFont(list->font(), list));
  return label;
}
} // namespace

// Members are initialised in the order of their declaration, so m_linkNumber has to be declared
// before m_label, whose text contains it.
CZavListEntryItemHTML::CZavListEntryItemHTML(UINT cellId, CZavListControl* list, const QString& text,
                                             const QString& tooltip)
    : CZavListEntryItem(cellId, text, RGB(255, 255, 255), CLR_NONE), m_linkNumber(g_nextLinkNumber++),
      m_label(this, list, MakeLinkLabel(list, zui::Rect(0, 0, 100, 18), m_linkNumber, text, tooltip)) {
  m_rect = zui::Rect(0, 0, 100, 18);
  m_margins = zui::Rect(1, 1, 1, 1);
}

CHTMLStatic* CZavListEntryItemHTML::GetLabel() const { return static_cast<CHTMLStatic*>(m_label.get()); }

void CZavListEntryItemHTML::DrawContent(const ListDrawContext& context) {
  // The text is shown by the label, so nothing is painted here; the label is moved into the area
  // inside the margins.
  if (context.dc) m_label.Place(context.rect);
}

void CZavListEntryItemHTML::SetColors(COLORREF background, COLORREF hoverBackground) {
  if (CHTMLStatic* label = GetLabel(); label && label->m_bkColor != background) {
    label->m_bkColor = background;
    label->update();
  }
  CZavListEntryItem::SetColors(background, hoverBackground);
}

void CZavListEntryItemHTML::SetHovered(bool hovered) {
  if (CHTMLStatic* label = GetLabel()) {
    // The label fills its own background and covers the cell, so it has to follow the hover colour
    // too.
    const COLORREF wanted = hovered ? m_hoverBackground : m_background;
    if (label->m_bkColor != wanted) {
      label->m_bkColor = wanted;
      label->update();
    }
  }
  CZavListEntryItem::SetHovered(hovered);
}

void CZavListEntryItemHTML::SetHtml(const QString& html) {
  if (CHTMLStatic* label = GetLabel()) label->SetHtmlText(html, m_label.list());
}

void CZavListEntryItemHTML::SetToolTip(const QString& text) {
  // In the label's own coordinates: the cell's rectangle is the list's, and
  // the label covers the cell wherever its row is.
  if (CHTMLStatic* label = GetLabel()) label->SetToolTip(text, zui::Rect(0, 0, label->width(), label->height()));
}

// ---- embedded dialog cell ----------------------------------------------------

CZavListEntryItemDialog::CZavListEntryItemDialog(UINT cellId, CZavListControl* list, std::unique_ptr<QWidget> dialog)
    : CZavListEntryItem(cellId, QString(), CLR_NONE, CLR_NONE),
      m_size(dialog ? zui::Size::fromQSize(dialog->size()) : zui::Size()), m_dialog(this, list, std::move(dialog)) {
  m_margins = zui::Rect();
  m_rect = zui::Rect(0, 0, m_size.cx, m_size.cy);
}

// Both measures answer with the size the dialog had when the cell was made, whatever the context
// asks.
int CZavListEntryItemDialog::MeasureHeight(const ListDrawContext&, bool) { return m_size.cy; }
int CZavListEntryItemDialog::MeasureWidth(zui::Dc&) { return m_size.cx; }

// Bypasses the base Draw: no background is filled and no margin taken off, as the dialog covers
// the whole rectangle.
int CZavListEntryItemDialog::Draw(const ListDrawContext& context) {
  if (context.list) m_dialog.Place(context.rect);
  return 0;
}
