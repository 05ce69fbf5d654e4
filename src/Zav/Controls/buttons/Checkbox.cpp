/*
 * Paints a check box or radio button with its own images and text on top of QAbstractButton, which
 * handles the clicks and calls nextCheckState. The state 0, 1 or 2 is kept in m_checkState,
 * because the base class knows only checked or not; SetCheck and checkStateSet keep the two in
 * step. The style chooses the image set and the vertical alignment, and paintEvent places image
 * and text by it.
 */
#include "Controls/buttons/Checkbox.h"

#include "Controls/buttons/CheckImages.h"
#include "Controls/common/ThemeHelper.h"
#include "uikit/Color.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

CCheckbox::CCheckbox(QWidget* parent, UINT style) : QAbstractButton(parent), m_textColor(zui::GetSysColor(zui::COLOR_WINDOWTEXT)) {
  PreSubclassWindow(style);
}

void CCheckbox::PreSubclassWindow(UINT style) {
  m_style = style;
  const UINT type = style & BS_TYPEMASK;
  const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  setCheckable(true);
  setAutoExclusive(radio);
  // Tests bits, not whole types: BS_AUTOCHECKBOX (3) and BS_AUTO3STATE (6) contain 0x2 and get the
  // check images, twelve of them for the mixed state; BS_AUTORADIOBUTTON (9) does not and falls to
  // the radio images.
  if (type & 0x2) m_images = GetCheckImageList(this, true, 0, 0);
  else if (type & 0xD) m_images = GetRadioImageList(this);
  else m_images.reset();
  // An empty rectangle makes the next paint take the size from the new set.
  m_imageRect = zui::Rect();
  update();
}

QSize CCheckbox::sizeHint() const {
  QFont f = font();
  if (m_bold) f.setWeight(QFont::Bold);
  const QFontMetrics metrics(f);
  const zui::Rect image = m_images ? m_images->GetImageRect() : zui::Rect();
  const QString caption = text().remove(QLatin1Char('&'));
  // The text starts five pixels right of the image; one more each side for the focus frame.
  const int textWidth = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption) + 2;
  // A 16 pixel image and a caption 40 wide give 16 + 5 + 42 = 63.
  const int width = image.Width() + 5 + textWidth;
  const int height = std::max(image.Height() + 2, metrics.height() + 2);
  return {width, height};
}

// Asks only for the image's width, as a caption that does not fit is cut with an ellipsis.
QSize CCheckbox::minimumSizeHint() const {
  const zui::Rect image = m_images ? m_images->GetImageRect() : zui::Rect();
  return {image.Width() + 2, sizeHint().height()};
}

void CCheckbox::SetTextColor(COLORREF colour, bool frame) {
  m_textColor = colour;
  m_frame = frame;
  update();
}

void CCheckbox::SetCheck(int state) {
  // Must be set before setChecked, which calls checkStateSet: with 2 already stored the two agree
  // and 2 stays, otherwise it would end as 1.
  m_checkState = std::clamp(state, 0, 2);
  setChecked(m_checkState != 0);
  update();
}

void CCheckbox::nextCheckState() {
  const UINT type = m_style & BS_TYPEMASK;
  if (type == BS_AUTO3STATE || type == BS_3STATE) SetCheck((m_checkState + 1) % 3);
  else SetCheck(m_checkState == 0 ? 1 : 0);
}

// Follows changes made through the base class, such as an exclusive group unchecking this button.
// A mixed state survives setChecked(true).
void CCheckbox::checkStateSet() {
  if (isChecked() != (m_checkState != 0)) m_checkState = isChecked() ? 1 : 0;
}

// Disabled wins over pressed, and pressed over hot; a disabled mixed box gives 8 + 3 = 11.
int CCheckbox::GetImageIndex() const {
  const int base = m_checkState == 0 ? 0 : m_checkState == 1 ? 4 : 8;
  const bool hot = rect().contains(mapFromGlobal(QCursor::pos())) && underMouse();
  if (!isEnabled()) return base + 3;
  if (isDown()) return base + 2;
  if (hot) return base + 1;
  return base;
}

void CCheckbox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  zui::Rect r(0, 0, width(), height());
  if (m_borderFlags) {
    zui::Rect edge = r;
    dc.DrawEdge(edge, EDGE_RAISED, m_borderFlags);
    // Each side with a border loses a pixel, so the background fill below does not paint over the
    // edge.
    if (m_borderFlags & BF_LEFT) ++r.left;
    if (m_borderFlags & BF_TOP) ++r.top;
    if (m_borderFlags & BF_RIGHT) --r.right;
    if (m_borderFlags & BF_BOTTOM) --r.bottom;
  }
  if (m_bkColor != CLR_NONE) {
    if (m_gradientEndColor != CLR_NONE) dc.GradientFill(r, m_bkColor, m_gradientEndColor, false);
    else dc.FillSolidRect(r, m_bkColor);
  }
  QFont f = font();
  if (m_bold) f.setWeight(QFont::Bold);
  dc.SelectFont(f);
  if (m_images && m_imageRect.IsRectEmpty()) m_imageRect = m_images->GetImageRect();
  UINT format = DT_END_ELLIPSIS | DT_SINGLELINE;
  zui::Rect image = m_imageRect;
  const UINT vertical = m_style & BS_VCENTER;
  // BS_VCENTER is BS_TOP and BS_BOTTOM together, so the masked value is compared whole; testing
  // single bits would confuse them.
  if (vertical == BS_VCENTER) {
    format |= DT_VCENTER;
    image.OffsetRect(0, (r.Height() - image.Height()) / 2);
  } else if (vertical == BS_BOTTOM) {
    format |= DT_BOTTOM;
    image.OffsetRect(0, r.Height() - image.Height());
  }
  m_textRect = zui::Rect(image.right + 5, r.top, r.right, r.bottom);
  if (m_images) {
    if (m_imageBkColor != CLR_NONE) {
      zui::Rect bk = image;
      // Negative amounts make the rectangle grow by the margins around the image.
      bk.DeflateRect(-m_imageMargins.left, -m_imageMargins.top, -m_imageMargins.right, -m_imageMargins.bottom);
      dc.FillSolidRect(bk, m_imageBkColor);
    }
    m_images->Draw(dc, GetImageIndex(), image.left, image.top, ILD_TRANSPARENT);
    if (m_frame && isEnabled()) dc.FrameRect(image, m_textColor);
  }
  const QString caption = text();
  if (hasFocus()) {
    dc.SetTextColor(m_textColor);
    // The measuring changes a copy, so the focus frame fits the text while m_textRect keeps the
    // full width for drawing.
    zui::Rect measured = m_textRect;
    dc.DrawText(caption, measured, format | DT_CALCRECT);
    measured.InflateRect(1, 1);
    if (!caption.isEmpty()) dc.DrawFocusRect(measured);
  }
  m_focusDrawn = hasFocus();
  if (caption.isEmpty()) return;
  dc.SetBkMode(TRANSPARENT);
  if (!isEnabled()) {
    // Disabled text is drawn twice: a light copy one pixel down and right, then the shadow colour
    // over it, which looks engraved.
    zui::Rect embossed = m_textRect;
    embossed.OffsetRect(1, 1);
    dc.SetTextColor(zui::GetSysColor(zui::COLOR_BTNHIGHLIGHT));
    dc.DrawText(caption, embossed, format);
    dc.SetTextColor(zui::GetSysColor(zui::COLOR_BTNSHADOW));
  } else {
    dc.SetTextColor(m_textColor);
  }
  dc.DrawText(caption, m_textRect, format);
}
