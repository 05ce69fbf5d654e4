/*
 * Draws buttons from a horizontal strip of equally wide state images. Loading cuts the strip into
 * an image list, and each paint turns the button's flags into an index into that list. The
 * stretching variant also keeps the strip itself, from which it builds a second list in the height
 * being painted. The expand button uses the same index shifted by one.
 */
#include "Controls/buttons/StateButtons.h"

#include "Controls/pictures/ControlBitmaps.h"
#include "uikit/Resources.h"

#include <QPainter>

// The list is emptied first, so a zero argument or a missing bitmap leaves no images instead of
// the former ones. SetStateBitmap is virtual, so a derived override also receives bitmaps loaded
// here.
void CStateButton::LoadStateBitmap(UINT bitmapId, int count) {
  m_images = CImageList();
  if (bitmapId == 0 || count == 0) return;
  const QImage bitmap = ControlBitmap(bitmapId);
  if (!bitmap.isNull()) SetStateBitmap(bitmap, count);
}

// The image width is the strip width divided by the count, rounded down: 72 pixels and 9 images
// give 8 each. Magenta is passed as the mask colour.
void CStateButton::SetStateBitmap(const QImage& strip, int count) {
  m_images = CImageList();
  if (strip.isNull() || count <= 0) return;
  const int w = strip.width() / count;
  m_imageRect = zui::Rect(0, 0, w, strip.height());
  m_images = CImageList(w, strip.height());
  m_images.Add(strip, RGB(255, 0, 255));
  update();
}

// Disabled wins over held, and held over hot. A toggle button held with the cursor outside shows
// the opposite check: when checked it gives 0 + 1 = 1, and with the cursor back inside 4 + 2 = 6.
int CStateButton::GetStateImageIndex() const {
  int state = 0;
  if (!isEnabled()) state = 3;
  else if (m_leftDown) state = m_pressInside ? 2 : 1;
  else if (m_hot) state = 1;
  const bool checked = m_toggle ? (m_leftDown && !m_pressInside ? !m_checked : m_checked) : m_checked;
  return (checked ? 4 : 0) + state;
}

void CStateButton::DrawItem(zui::Dc& dc, const zui::Rect& rect) {
  if (m_bkColor != CLR_NONE) dc.FillSolidRect(rect, m_bkColor);
  const zui::Size size = m_images.GetImageSize();
  int x = rect.left, y = rect.top;
  // BS_CENTER is the left and right bits together, so it serves as the mask too; BS_VCENTER does
  // the same for top and bottom. With no bits set the image stays at the top left.
  const UINT horizontal = m_alignment & BS_CENTER;
  if (horizontal == BS_CENTER) x = rect.left + (rect.Width() - size.cx) / 2;
  else if (horizontal == BS_RIGHT) x = rect.right - size.cx;
  const UINT vertical = m_alignment & BS_VCENTER;
  if (vertical == BS_VCENTER) y = rect.top + (rect.Height() - size.cy) / 2;
  else if (vertical == BS_BOTTOM) y = rect.bottom - size.cy;
  m_images.Draw(dc, GetStateImageIndex(), x, y, ILD_TRANSPARENT);
}

void CZavStretchBmpButton::SetStateBitmap(const QImage& strip, int count) {
  // Forgetting the built size forces a rebuild even when the button keeps its dimensions.
  m_builtFor = zui::Rect();
  m_stretched = CImageList();
  m_strip = strip.convertToFormat(QImage::Format_RGB32);
  m_count = count;
  CStateButton::SetStateBitmap(strip, count);
}

// With 20 source rows, margins of 1 and a height of 30, rows 0 to 14 repeat source row 1 and rows
// 15 to 29 repeat row 18. The edge rows are then painted over, and the 18 middle rows land at 6 to
// 23. The fills must come first, or they would cover the rest.
void CZavStretchBmpButton::BuildStretchedImages(const zui::Rect& r) {
  if (r == m_builtFor || m_images.GetImageCount() == 0) return;
  const int w = m_imageRect.Width(), ih = m_imageRect.Height();
  if (r.Height() == ih) {
    m_stretched = m_images;
    return;
  }
  const int H = r.Height();
  const int top = m_topMarginRows, bottom = m_bottomMarginRows;
  QImage out(m_count * w, H, QImage::Format_RGB32);
  QPainter p(&out);
  // Upper half: source row "top" repeated; lower half: the row above the bottom margin.
  p.drawImage(QRect(0, 0, m_count * w, H / 2), m_strip, QRect(0, top, m_count * w, 1));
  // Rounding up gives the odd row to the lower half, so no row of the new image stays unpainted.
  p.drawImage(QRect(0, H / 2, m_count * w, (H + 1) / 2), m_strip, QRect(0, ih - bottom - 1, m_count * w, 1));
  p.drawImage(QPoint(0, 0), m_strip, QRect(0, 0, m_count * w, top));
  p.drawImage(QPoint(0, H - bottom), m_strip, QRect(0, ih - bottom, m_count * w, bottom));
  if (H > ih) {
    p.drawImage(QPoint(0, top + (H - ih) / 2), m_strip, QRect(0, top, m_count * w, ih - top - bottom));
  } else {
    // When shrinking, the middle of the source is kept: height 12 from 20 leaves 10 rows, taken
    // from source row 5 on.
    const int rows = H - top - bottom;
    if (rows > 0) p.drawImage(QPoint(0, top), m_strip, QRect(0, (ih - rows) / 2, m_count * w, rows));
  }
  p.end();
  m_stretched = CImageList(w, H);
  m_stretched.Add(out, RGB(0, 0, 0));
  m_builtFor = r;
}

void CZavStretchBmpButton::DrawItem(zui::Dc& dc, const zui::Rect& rect) {
  BuildStretchedImages(rect);
  m_stretched.Draw(dc, GetStateImageIndex(), rect.left, rect.top, ILD_NORMAL);
  if (m_overlayBitmap) {
    const QImage overlay = ControlBitmap(m_overlayBitmap);
    if (!overlay.isNull())
      dc.DrawTransparentBitmap(overlay, rect.left + 4, rect.top + (rect.Height() - overlay.height()) / 2, RGB(255, 255, 255));
  }
}

CExpandButton::CExpandButton(QWidget* parent) : CStateButton(parent) { LoadStateBitmap(IDB_EXPAND_BUTTONS, 9); }

void CExpandButton::DrawItem(zui::Dc& dc, const zui::Rect& rect) {
  dc.FillSolidRect(rect, m_checked ? m_checkedFill : m_uncheckedFill);
  if (m_bkColor != CLR_NONE) dc.FrameRect(rect, m_bkColor);
  const int w = m_images.GetImageSize().cx;
  // The shift by one skips the strip's first image, so the indexes 0 to 7 use images 1 to 8 of the
  // nine.
  m_images.Draw(dc, GetStateImageIndex() + 1, rect.left + w * m_imageColumn, rect.top, ILD_TRANSPARENT);
}
