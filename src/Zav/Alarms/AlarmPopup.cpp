/*
 * Draws the item list that PopupItems computes and takes the window through fade-in, display time
 * and fade-out. SetContent belongs before ShowPopup, which places the window by the size set
 * there. The display timer starts the fade-out, whose end leads to Finish; ClosePopup goes to
 * Finish directly. Finish is thus the one place that hides the window and calls onClosed. Mouse
 * events look up the item under the pointer and report its id through onItemClicked.
 */
#include "Alarms/AlarmPopup.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>

using namespace alarms;

namespace {

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Word-wrapped lines within the rectangle, the last one cut with an ellipsis.
void DrawWrapped(QPainter& painter, const QRect& rect, const QString& text) {
  const QFontMetrics metrics(painter.font());
  // At least one line is drawn even in a rectangle lower than the font. A height of 60 with a line
  // spacing of 15 gives 4 lines.
  const int maxLines = std::max(1, rect.height() / metrics.lineSpacing());
  QTextLayout layout(text, painter.font());
  layout.beginLayout();
  std::vector<std::pair<int, int>> lines;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(rect.width());
    lines.emplace_back(line.textStart(), line.textLength());
  }
  layout.endLayout();
  int y = rect.top() + metrics.ascent();
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < maxLines; ++i) {
    QString part = text.mid(lines[i].first, lines[i].second);
    // The last line that fits is elided from the whole remaining text. Its own part was wrapped to
    // the width already, so eliding that alone would show no ellipsis.
    if (static_cast<int>(i) == maxLines - 1 && i + 1 < lines.size())
      part = metrics.elidedText(text.mid(lines[i].first), Qt::ElideRight, rect.width());
    painter.drawText(QPoint(rect.left(), y), part.trimmed());
    y += metrics.lineSpacing();
  }
}

// The popup's small pictures, drawn rather than loaded.
void DrawPicture(QPainter& painter, const PopupItem& item, int kind) {
  const QRectF r = QRectF(item.rect).adjusted(1, 1, -1, -1);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (item.picture == u"alarm"_qs || item.picture == u"inbox"_qs) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kind == kInbox ? QColor(0, 0, 200) : QColor(220, 0, 0));
    painter.drawEllipse(r);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawLine(QPointF(r.center().x(), r.top() + 2), QPointF(r.center().x(), r.center().y() + 1));
    painter.drawPoint(QPointF(r.center().x(), r.bottom() - 2));
  } else if (item.picture == u"menu"_qs || item.picture == u"close"_qs) {
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1.5));
    if (item.picture == u"close"_qs) {
      painter.drawLine(r.topLeft() + QPointF(4, 4), r.bottomRight() - QPointF(4, 4));
      painter.drawLine(r.topRight() + QPointF(-4, 4), r.bottomLeft() + QPointF(4, -4));
    } else {
      QPainterPath arrow;
      arrow.moveTo(r.left() + 3, r.top() + 5);
      arrow.lineTo(r.right() - 3, r.top() + 5);
      arrow.lineTo(r.center().x(), r.bottom() - 4);
      arrow.closeSubpath();
      painter.fillPath(arrow, Qt::black);
    }
  } else {
    // Reached by every other picture name, so a new picture needs its own branch above.
    painter.fillRect(r, QColor(255, 255, 255, 160)); // the top decoration
  }
  painter.restore();
}

} // namespace

CAlarmPopup::CAlarmPopup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_fade(this, "windowOpacity") {
  setObjectName(u"alarmPopup"_qs);
  // Together with WindowDoesNotAcceptFocus this keeps the popup from taking the keyboard away from
  // the window the user is typing in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  m_display.setSingleShot(true);
  connect(&m_display, &QTimer::timeout, this, [this] { FadeOut(); });
  m_fade.setDuration(kPopupAnimationMs);
  connect(&m_fade, &QPropertyAnimation::finished, this, [this] {
    // The fade-in ends with the same signal; without the flag the popup would close as soon as it
    // was fully visible.
    if (m_fadingOut) Finish();
  });
}

CAlarmPopup::~CAlarmPopup() = default;

void CAlarmPopup::SetContent(const PopupContent& content) {
  m_content = content;
  m_items = PopupItems(content);
  setFixedSize(kPopupWidth, PopupHeight(content));
  update();
}

void CAlarmPopup::ShowPopup() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  move(area.right() - width() - 8, area.bottom() - height() - 8);
  m_fadingOut = false;
  m_fade.stop();
  m_fade.setStartValue(0.0);
  // 240 / 255.0 is about 0.94, so the popup stays slightly translucent. The divisor must be
  // floating point, as integer division would give 0.
  m_fade.setEndValue(kPopupAlpha / 255.0);
  setWindowOpacity(0.0);
  show();
  raise();
  m_fade.start();
  m_shown = true;
  // The display time runs from the start of the fade-in: of the 7000 ms the first 500 are spent
  // fading in, and the fade-out adds another 500.
  m_display.start(m_displayMs);
}

void CAlarmPopup::Hold(bool hold) {
  // Letting go of a popup that has already closed must not restart the timer: it would run through
  // FadeOut to Finish and report the close a second time.
  if (!m_shown) return;
  if (hold) {
    m_display.stop();
    return;
  }
  if (m_fadingOut) {
    // Held while fading: shown again for its whole time.
    m_fadingOut = false;
    m_fade.stop();
    setWindowOpacity(kPopupAlpha / 255.0);
  }
  m_display.start(m_displayMs);
}

void CAlarmPopup::FadeOut() {
  m_fadingOut = true;
  m_fade.stop();
  // Starts from the present opacity, so that a fade-out beginning before the fade-in is complete
  // does not jump.
  m_fade.setStartValue(windowOpacity());
  m_fade.setEndValue(0.0);
  m_fade.start();
}

void CAlarmPopup::ClosePopup() {
  // Keeps onClosed to one call for each showing.
  if (!m_shown) return;
  Finish();
}

void CAlarmPopup::Finish() {
  // A timer left running would start a fade-out on the hidden window later on.
  m_display.stop();
  m_fade.stop();
  m_fadingOut = false;
  hide();
  m_shown = false;
  // Comes last, when the popup is already hidden and marked as not shown, so the receiver can show
  // the next content from within the call.
  if (onClosed) onClosed();
}

const PopupItem* CAlarmPopup::ItemAt(QPoint pos) const {
  // Searched from the last drawn item back, so the topmost one wins. Items with id 0 are passed
  // over; the caption's rectangle also covers the buttons but takes no clicks from them. The
  // pointer holds until the next SetContent.
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
    if (it->id && it->rect.contains(pos)) return &*it;
  return nullptr;
}

QRect CAlarmPopup::ItemScreenRect(int id) const {
  // Title and preview share an id, for which the title's rectangle is returned, as it comes first.
  // An id not in the list gives an empty rectangle.
  for (const PopupItem& item : m_items)
    if (item.id == id) return QRect(mapToGlobal(item.rect.topLeft()), item.rect.size());
  return {};
}

void CAlarmPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont normal = font();
  normal.setWeight(QFont::Normal);
  for (const PopupItem& item : m_items) {
    switch (item.type) {
      case PopupItem::Frame:
      case PopupItem::Bar:
      case PopupItem::Panel:
        // kNoColour has to be tested before the conversion, because Colour would turn it into
        // plain white.
        if (item.background != kNoColour) painter.fillRect(item.rect, Colour(item.background));
        if (item.border != kNoColour) {
          painter.setPen(Colour(item.border));
          painter.setBrush(Qt::NoBrush);
          // A one-pixel outline reaches one pixel beyond the rectangle at the right and bottom,
          // hence the reduction.
          painter.drawRect(item.rect.adjusted(0, 0, -1, -1));
        }
        break;
      case PopupItem::Picture:
      case PopupItem::Button: DrawPicture(painter, item, m_content.kind); break;
      case PopupItem::Text: {
        QFont f = normal;
        f.setBold(item.bold);
        f.setUnderline(item.link && item.id == m_hoverId);
        painter.setFont(f);
        painter.setPen(item.link ? QColor(0, 0, 160) : Colour(item.textColour));
        DrawWrapped(painter, item.rect, item.text);
        break;
      }
    }
  }
}

void CAlarmPopup::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const PopupItem* item = ItemAt(event->position().toPoint()))
    if (onItemClicked) onItemClicked(item->id);
}

void CAlarmPopup::mouseMoveEvent(QMouseEvent* event) {
  const PopupItem* item = ItemAt(event->position().toPoint());
  // Only links are underlined, while the hand cursor appears over buttons too. Title and preview
  // have the same id and are underlined together.
  const int id = item && item->link ? item->id : 0;
  setCursor(item ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (id != m_hoverId) {
    m_hoverId = id;
    update();
  }
}

void CAlarmPopup::leaveEvent(QEvent*) {
  // No move event follows once the pointer has left, so the underline is taken back here.
  if (m_hoverId) {
    m_hoverId = 0;
    update();
  }
}
