/*
 * Shows a picture stretched over the whole control and lets the mouse mark a crop rectangle on it.
 * A press picks one of three drags from HitTest, moves apply it to m_crop, and the release ends
 * it. Each drag step refreshes m_percent from m_crop, and a resize goes the other way and rebuilds
 * m_crop from m_percent. Changes are posted to the window to notify or, without one, to the
 * control, whose onAppMessage turns them into the cropChanged signal.
 */
#include "Controls/pictures/PicEditCtrl.h"

#include "Controls/common/ControlMessages.h"

#include <QMouseEvent>
#include <QPainter>

CPicEditCtrl::CPicEditCtrl(QWidget* notifyWindow, QWidget* parent) : QWidget(parent), m_notify(notifyWindow) {
  setMouseTracking(true);
}

void CPicEditCtrl::SetPicture(std::shared_ptr<const QImage> picture) {
  m_picture = std::move(picture);
  const bool has = m_picture && !m_picture->isNull();
  m_pictureWidth = has ? m_picture->width() : -1;
  m_pictureHeight = has ? m_picture->height() : -1;
  update();
}

// Only stores the values; m_crop takes them up at the next resizeEvent.
void CPicEditCtrl::SetCropPercent(float left, float top, float right, float bottom) {
  m_percent[0] = left, m_percent[1] = top, m_percent[2] = right, m_percent[3] = bottom;
}

void CPicEditCtrl::GetCropPercent(float& left, float& top, float& right, float& bottom) const {
  left = m_percent[0], top = m_percent[1], right = m_percent[2], bottom = m_percent[3];
}

// The selection's ratio is measured in control pixels; without a selection the picture's own ratio
// counts, or 0 without a picture.
float CPicEditCtrl::GetAspectRatio() const {
  if (m_crop.left != -1 && m_crop.Height() != 0) return static_cast<float>(m_crop.Width()) / static_cast<float>(m_crop.Height());
  return m_pictureHeight > 0 ? static_cast<float>(m_pictureWidth) / static_cast<float>(m_pictureHeight) : 0.0f;
}

void CPicEditCtrl::GetCropSize(int& w, int& h) const {
  if (m_crop.left == -1 || width() <= 0 || height() <= 0) {
    w = h = -1;
    return;
  }
  // Converts control pixels to picture pixels: a crop 100 wide in a control 200 wide over a
  // picture 800 wide gives 400.
  w = m_crop.Width() * m_pictureWidth / width();
  h = m_crop.Height() * m_pictureHeight / height();
}

// The edges come before the inside, and left and right before top and bottom, so a corner counts
// as a side edge. A left of -1 marks that nothing is selected.
int CPicEditCtrl::HitTest(zui::Point p) const {
  const zui::Rect& r = m_crop;
  if (r.left == -1) return 0;
  if (std::abs(r.left - p.x) <= m_toleranceX && r.top <= p.y && p.y <= r.bottom) return 1;
  if (std::abs(r.right - p.x) <= m_toleranceX && r.top <= p.y && p.y <= r.bottom) return 3;
  if (r.left <= p.x && p.x <= r.right && std::abs(r.top - p.y) <= m_toleranceY) return 2;
  if (r.left <= p.x && p.x <= r.right && std::abs(r.bottom - p.y) <= m_toleranceY) return 4;
  zui::Rect normal = r;
  normal.NormalizeRect();
  return normal.PtInRect(p) ? 5 : 0;
}

void CPicEditCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_picture && !m_picture->isNull()) painter.drawImage(rect(), *m_picture);
  if (m_crop.left == -1) return;
  // The drag frame: a halftone pattern inverted over the picture, 2 × 2 thick.
  zui::Rect r = m_crop;
  r.NormalizeRect();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QBrush halftone(Qt::white, Qt::Dense4Pattern);
  painter.fillRect(QRect(r.left, r.top, r.Width(), 2), halftone);
  painter.fillRect(QRect(r.left, r.bottom - 2, r.Width(), 2), halftone);
  // The side bars leave out the two rows at either end, because inverting the corners twice would
  // restore the picture there. A very flat rectangle gets no side bars.
  painter.fillRect(QRect(r.left, r.top + 2, 2, std::max(0, r.Height() - 4)), halftone);
  painter.fillRect(QRect(r.right - 2, r.top + 2, 2, std::max(0, r.Height() - 4)), halftone);
}

void CPicEditCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The full range 0, 0, 100, 100 stands for no crop, so m_crop is left alone. Otherwise 25
  // percent of a width of 400 puts the edge at 100.
  if (!(m_percent[0] == 0 && m_percent[1] == 0 && m_percent[2] == 100 && m_percent[3] == 100)) {
    const int w = width(), h = height();
    m_crop = zui::Rect(static_cast<int>(w * m_percent[0] / 100), static_cast<int>(h * m_percent[1] / 100),
                       static_cast<int>(w * m_percent[2] / 100), static_cast<int>(h * m_percent[3] / 100));
  }
  repaint();
}

void CPicEditCtrl::UpdatePercent() {
  if (width() <= 0 || height() <= 0) return;
  m_percent[0] = m_crop.left * 100.0f / width();
  m_percent[1] = m_crop.top * 100.0f / height();
  m_percent[2] = m_crop.right * 100.0f / width();
  m_percent[3] = m_crop.bottom * 100.0f / height();
}

void CPicEditCtrl::PostChanged() {
  // m_notify is a QPointer and turns null when that window is destroyed, so the notice then goes
  // to the control itself.
  QWidget* target = m_notify ? m_notify.data() : this;
  zui::postAppMessage(target, WM_COMMAND, ID_PICEDIT_CHANGED, 0);
}

LRESULT CPicEditCtrl::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_COMMAND && message.wParam == ID_PICEDIT_CHANGED) emit cropChanged();
  return 0;
}

void CPicEditCtrl::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  m_down = m_last = p;
  const int hit = HitTest(zui::Point::fromQPoint(p));
  if (hit >= 1 && hit <= 4) {
    m_pulledEdge = hit;
  } else if (hit == 5) {
    m_moving = true;
  } else {
    // A press outside starts over with an empty rectangle, which replaces the former selection at
    // once.
    m_crop = zui::Rect(p.x(), p.y(), p.x(), p.y());
    m_creating = true;
    update();
  }
}

void CPicEditCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (m_creating) {
    // The pressed point stays one corner whichever way the mouse goes: from (100, 50) to (60, 80)
    // the rectangle is left 60, top 50, right 100, bottom 80.
    if (p.x() > m_down.x()) m_crop.right = p.x(), m_crop.left = m_down.x();
    else m_crop.left = p.x(), m_crop.right = m_down.x();
    if (p.y() > m_down.y()) m_crop.bottom = p.y(), m_crop.top = m_down.y();
    else m_crop.top = p.y(), m_crop.bottom = m_down.y();
  } else if (m_moving) {
    // Moves by the step since the last event, then pushes the rectangle back inside without
    // changing its size: a right edge at 210 in a control 200 wide shifts it by -10.
    m_crop.OffsetRect(p.x() - m_last.x(), p.y() - m_last.y());
    if (m_crop.left < 0) m_crop.OffsetRect(-m_crop.left, 0);
    if (m_crop.top < 0) m_crop.OffsetRect(0, -m_crop.top);
    if (m_crop.right > width()) m_crop.OffsetRect(width() - m_crop.right, 0);
    if (m_crop.bottom > height()) m_crop.OffsetRect(0, height() - m_crop.bottom);
  } else if (m_pulledEdge) {
    switch (m_pulledEdge) {
      case 1: m_crop.left = p.x(); break;
      case 2: m_crop.top = p.y(); break;
      case 3: m_crop.right = p.x(); break;
      default: m_crop.bottom = p.y(); break;
    }
  } else {
    // Without a drag only the cursor changes, and the early return below keeps hovering from
    // posting changes.
    switch (HitTest(zui::Point::fromQPoint(p))) {
      case 1:
      case 3: setCursor(Qt::SizeHorCursor); break;
      case 2:
      case 4: setCursor(Qt::SizeVerCursor); break;
      case 5: setCursor(Qt::SizeAllCursor); break;
      // A set cursor stays until it is taken back; away from the rectangle
      // the control's own arrow shows again.
      default: unsetCursor(); break;
    }
    QWidget::mouseMoveEvent(event);
    return;
  }
  m_last = p;
  UpdatePercent();
  update();
  PostChanged();
  QWidget::mouseMoveEvent(event);
}

void CPicEditCtrl::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  m_last = event->position().toPoint();
  if (m_creating || m_moving || m_pulledEdge) {
    // The drag is over before the last notice goes out, so later moves only set the cursor again.
    m_creating = m_moving = false;
    m_pulledEdge = 0;
    PostChanged();
  }
}
