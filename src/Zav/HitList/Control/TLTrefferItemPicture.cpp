/*
 * Draws a picture scaled into its cell, and a formatted preview text. Both take their margins off
 * the given rectangle first. The picture's size comes from Fitted, which drawing and width
 * calculation share; the preview runs the same formatter twice, once to measure its height and
 * once to draw.
 */
#include "HitList/Control/TLTrefferItemPicture.h"

#include "app/drawing/DrawingHelpers.h"

#include <QPainter>

void CTLTrefferItemPicture::SetPicture(const QImage& picture) { m_picture = picture; }

zui::Rect CTLTrefferItemPicture::Fitted(const zui::Rect& cell) const {
  zui::Rect available = cell;
  available.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  if (m_picture.isNull()) return {};
  zui::Rect fitted(0, 0, m_picture.width(), m_picture.height());
  FitRectKeepAspect(fitted, available.left, available.top, available.right, available.bottom, kFitCenterX | kFitCenterY);
  return fitted;
}

int CTLTrefferItemPicture::Draw(TLDrawContext& context) {
  // Cleared ahead of the early return, so a cell that is hidden or has no picture does not keep
  // the flag of an earlier draw.
  m_truncated = false;
  if (m_picture.isNull() || !IsVisible()) return 0;
  SetRect(context.rect);
  zui::Rect available = context.rect;
  available.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  const zui::Rect fitted = Fitted(context.rect);
  if (context.painter && !fitted.IsRectEmpty()) {
    context.painter->save();
    context.painter->setRenderHint(QPainter::SmoothPixmapTransform);
    context.painter->drawImage(fitted.toQRect(), m_picture);
    context.painter->restore();
  }
  // Set when the picture leaves more than 2 pixels of height unused, as a wide picture in a narrow
  // cell does: with 100 available, a fitted height of 97 sets it and 98 does not.
  m_truncated = fitted.Height() < available.Height() - 2;
  return 0;
}

int CTLTrefferItemPicture::GetOptimalWidth(const QPaintDevice* device) {
  const int text = CTLTrefferItem::GetOptimalWidth(device);
  if (m_picture.isNull()) return text;
  // The picture counts with its fitted width in m_rect, not its full pixel width; the margins
  // Fitted took off are added back.
  return std::max(text, m_margins.left + m_margins.right + Fitted(m_rect).Width());
}

CTLTrefferItemPreview::CTLTrefferItemPreview(QString name, ITLOwner* owner, const QString& text)
    : CTLTrefferItem(std::move(name), owner) {
  m_margins = {20, 2, 20, 2};
  SetText(text);
}

CMarkupPainter& CTLTrefferItemPreview::GetFormatter() const { return PaintManager().Formatter(kFormatterPreview); }

void CTLTrefferItemPreview::DrawText(TLDrawContext& context) {
  if (m_text.GetText().IsEmpty()) return;
  zui::Rect rect = context.rect;
  rect.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  int lines = 0;
  m_truncated = GetFormatter().DrawFormatted(context.painter, context.device, rect, lines, m_text, 0, &m_layout);
}

int CTLTrefferItemPreview::GetPreviewHeight(const QPaintDevice* device, int rowsWidth) {
  if (m_text.GetText().IsEmpty() || rowsWidth <= 0) return 0;
  // Starts without height; only the width matters going in, and it equals the one DrawText uses.
  // With a rowsWidth of 400 and side margins of 20 it runs from 20 to 380.
  zui::Rect rect(m_margins.left, m_margins.top, rowsWidth - m_margins.right, m_margins.top);
  int lines = 0;
  GetFormatter().DrawFormatted(nullptr, device, rect, lines, m_text, kMarkupMeasureOnly, &m_layout);
  return rect.Height() + m_margins.top + m_margins.bottom;
}
