/*
 * Draws and tracks two image cells of a hit row. Mouse events on the category cell only record the
 * point and ask the list's viewport for a repaint; the shading itself is decided in the next Draw,
 * which compares that point with the rectangle it has just stored. Until a first draw has stored
 * one, hovering has no effect.
 */
#include "HitList/Control/TLTrefferItemNevo.h"

#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLTreffer.h"
#include "app/drawing/DrawingHelpers.h"
#include "uikit/Color.h"

#include <QPainter>

#include <algorithm>

CMarkupPainter& CTLTrefferItemNevoNotiz::GetFormatter() const {
  return PaintManager().Formatter(kFormatterColumnCell);
}

bool CTLTrefferItemNevoNotiz::IsVisible() const { return m_owner && m_ownerEntry && m_ownerEntry->HasNote(); }

void CTLTrefferItemNevoNotiz::OnShowTip() {
  if (m_ownerEntry) m_ownerEntry->SetNoteTip(std::nullopt);
}

bool CTLTrefferItemNevoNotiz::PlaceTip(zui::Rect& rect) {
  rect.right += 300; // wide enough for a note to wrap in
  return false;
}

// Lowers each channel by 15 and stops at 0, so RGB(200, 10, 255) becomes RGB(185, 0, 240).
COLORREF CategoryHoverColor(COLORREF background) {
  auto down = [](int channel) { return std::max(0, channel - 15); };
  return RGB(down(GetRValue(background)), down(GetGValue(background)), down(GetBValue(background)));
}

int CTLTrefferItemNevoCategory::Draw(TLDrawContext& context) {
  // Stored before IsHovered is called, which tests the mouse point against this very rectangle.
  m_hover = context.rect;
  if (context.painter && IsHovered()) {
    zui::Rect fill = m_hover;
    // The current row keeps its focus frame visible.
    if (context.list && m_ownerEntry && context.list->CurrentRowIndex() == m_ownerEntry->GetTrefferIndex())
      fill.DeflateRect(2, 2, 2, 2);
    context.painter->fillRect(fill.toQRect(), zui::toQColor(CategoryHoverColor(context.background)));
  }
  // A category outside the list's images draws only its shading.
  if (m_image < 0 || m_image >= Images().GetImageCount()) return 0;
  return CTLTrefferItemImage::Draw(context);
}

// The whole cell reacts, with or without a category.
CTLTrefferItem* CTLTrefferItemNevoCategory::HitTest(zui::Point, zui::Rect&) { return this; }

void CTLTrefferItemNevoCategory::OnMouseMove(int, zui::Point point) {
  m_mouse = point;
  InvalidateHover();
  PumpPaintMessages();
}

void CTLTrefferItemNevoCategory::OnMouseLeave() {
  // Cleared before the repaint is requested, so that the draw finds IsHovered false and leaves the
  // shading out.
  m_mouse.reset();
  InvalidateHover();
}

void CTLTrefferItemNevoCategory::InvalidateHover() const {
  // An empty rectangle means there is no drawn area to repaint.
  if (!m_ownerEntry || m_hover.IsRectEmpty()) return;
  if (CTLControl* list = m_ownerEntry->GetList()) list->viewport()->update(m_hover.toQRect());
}
