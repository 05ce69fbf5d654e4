/*
 * Draws and hit-tests the picture cells of a hit row and turns mouse events on them into image
 * changes and calls to the owner. A button's state is simply its image index, changed through
 * SetImageIndex; check cells use a second group of four indexes for the checked state. The expand
 * cell copies its state from the hit entry when drawn, and the marks ask owner and entry whether
 * to show.
 */
#include "HitList/Control/TLTrefferItemImage.h"

#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLOwner.h"
#include "HitList/Control/TLTreffer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>

CTLTrefferItemImage::CTLTrefferItemImage(QString name, ITLOwner* owner, UINT imageList, int flags, int image)
    : CTLTrefferItem(std::move(name), owner), m_imageList(imageList), m_flags(flags), m_image(image) {
  m_margins = {2, 2, 2, 2};
  m_imageSize = Images().GetImageRect();
  m_truncated = false;
}

const CImageList& CTLTrefferItemImage::Images() const { return PaintManager().ImageList(m_imageList); }

void CTLTrefferItemImage::RedrawList() const {
  if (m_ownerEntry)
    if (CTLControl* list = m_ownerEntry->GetList()) list->Redraw();
}

void CTLTrefferItemImage::SetText(const QString& text) {
  CTLTrefferItem::SetText(text);
  m_truncated = !m_text.GetText().IsEmpty(); // the text is never drawn: it is the tooltip
}

bool CTLTrefferItemImage::SetImageIndex(int index) {
  // Mouse moves set the hot image repeatedly; without this check each of them would redraw the
  // list.
  if (index == m_image) return false;
  m_image = index;
  RedrawList();
  return true;
}

zui::Rect CTLTrefferItemImage::AlignImage(const zui::Rect& rect) const {
  zui::Rect out = rect;
  const int w = m_imageSize.Width(), h = m_imageSize.Height();
  // Centring wins if both bits of a direction are set. An image 16 wide in a space of 40 moves by
  // 12 when centred, by 24 when right-aligned and not at all with neither bit.
  if (m_flags & 1) out.left += (rect.Width() - w) / 2;
  else if (m_flags & 2) out.left += rect.Width() - w;
  if (m_flags & 4) out.top += (rect.Height() - h) / 2;
  else if (m_flags & 8) out.top += rect.Height() - h;
  out.right = out.left + w;
  out.bottom = out.top + h;
  return out;
}

int CTLTrefferItemImage::GetHeight(TLDrawContext& context, bool remeasure) {
  if (!IsVisible()) return 0;
  if (!remeasure) return m_rect.Height();
  m_rect = context.rect;
  const int height = m_imageSize.Height() + m_margins.top + m_margins.bottom;
  m_rect.bottom = m_rect.top + height;
  return height;
}

int CTLTrefferItemImage::Draw(TLDrawContext& context) {
  if (!IsVisible()) return 0;
  SetRect(context.rect);
  if (!context.painter) return 0;
  zui::Rect inner = context.rect;
  inner.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  const zui::Rect image = AlignImage(inner);
  const int p = context.percent;
  QPainter& painter = *context.painter;
  painter.save();
  // Opacity goes in steps: 60 percent draws at 0.75, and above 75 it is left as it was. The
  // surrounding save and restore keep the change from the cells drawn next.
  if (p <= 25) painter.setOpacity(0.25);
  else if (p <= 50) painter.setOpacity(0.5);
  else if (p <= 75) painter.setOpacity(0.75);
  Images().Draw(painter, m_image, image.left, image.top);
  painter.restore();
  return 0;
}

CTLTrefferItem* CTLTrefferItemImage::HitTest(zui::Point point, zui::Rect& rect) {
  if (!IsVisible() || m_image == 3) return nullptr;
  const zui::Rect image = AlignImage(rect);
  if (!image.PtInRect(point)) return nullptr;
  rect = image;
  return this;
}

bool CTLTrefferItemImage::PlaceTip(zui::Rect& rect) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  const QFontMetrics metrics(GetFormatter().Font());
  rect.right = rect.left + m_margins.left + m_margins.right + metrics.horizontalAdvance(GetText());
  return false;
}

// ----- button -----

bool CTLTrefferItemButton::OnLButtonDown(bool& keepSelection) {
  keepSelection = false;
  SetPressed();
  return true;
}

// The name selects the action; a button with another name opens the attachment in m_index, where
// -1 means none. The release counts as handled even if nothing is called.
bool CTLTrefferItemButton::OnLButtonUp(CTLControl* list) {
  SetHot();
  if (!list || !m_owner || !m_ownerEntry) return true;
  const int hitIndex = m_ownerEntry->GetTrefferIndex();
  if (GetName() == u"Info") {
    m_owner->ShowTrefferProperties(hitIndex);
  } else if (GetName() == u"Mutation") {
    QPoint point(m_rect.right, m_rect.top);
    if (Images().GetImageCount() > 0)
      point.setX(m_rect.left + m_imageSize.Width() + list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    m_owner->ShowEditionsMenu(hitIndex, list->viewport()->mapToGlobal(point));
  } else if (m_index != -1) {
    m_owner->OpenAttachment(hitIndex, m_index, 0);
  }
  return true;
}

void CTLTrefferItemButton::OnMouseMove(int, zui::Point) { SetHot(); }
void CTLTrefferItemButton::OnMouseLeave() { SetNormal(); }

bool CTLTrefferItemButton::SetRect(const zui::Rect& rect) {
  m_rect = rect;
  m_button = rect;
  return true;
}

bool CTLTrefferItemButton::GetRect(zui::Rect& rect) const {
  // The inherited GetHeight overwrites m_rect while measuring, but m_button changes only in
  // SetRect, so the mouse is matched against the rectangle last set.
  if (!m_button.IsRectEmpty()) {
    rect = m_button;
    return true;
  }
  return CTLTrefferItem::GetRect(rect);
}

// ----- check and expand -----

void CTLTrefferItemCheck::SetChecked(bool checked) {
  if (checked == IsChecked()) return;
  // Adding 4 modulo 8 switches the half and keeps the state: hot goes from 1 to 5, checked and
  // pressed from 6 to 2.
  SetImageIndex((m_image + 4) % 8);
}

bool CTLTrefferItemCheck::OnLButtonDown(bool& keepSelection) {
  keepSelection = true;
  SetPressed();
  return true;
}

bool CTLTrefferItemCheck::OnLButtonUp(CTLControl*) {
  // A pressed, unchecked box goes from 2 to 6 here, and SetHot then settles on 5 in the new half.
  SetImageIndex((m_image + 4) % 8);
  SetHot();
  return true;
}

bool CTLTrefferItemExpand::IsVisible() const { return m_ownerEntry && m_ownerEntry->HasPreviewItem(); }

bool CTLTrefferItemExpand::OnLButtonUp(CTLControl* list) {
  CTLTrefferItemCheck::OnLButtonUp(list);
  if (m_ownerEntry) m_ownerEntry->SetPreviewShown(IsChecked());
  return true;
}

int CTLTrefferItemExpand::Draw(TLDrawContext& context) {
  // The entry's flag decides: it can change without a click on this cell, so the image is matched
  // to it before drawing.
  if (m_ownerEntry) SetChecked(m_ownerEntry->IsPreviewShown());
  return CTLTrefferItemImage::Draw(context);
}

// ----- marks -----

bool CTLTrefferItemGelesenHaekchen::IsVisible() const {
  // Worked out at each call from the owner's setting and the entry's flag, so SetVisible has no
  // effect on this cell.
  return m_owner && m_ownerEntry && m_owner->GetShowReadTicks() && m_ownerEntry->IsRead();
}

bool CTLTrefferItemMarkFirstDisplay::IsVisible() const {
  return m_owner && m_ownerEntry && m_owner->GetHighlightNewHits() && m_ownerEntry->IsNewHitHighlight();
}
