/*
 * Runs a tab strip along one of the four sides of a widget and leaves the rest to the pages. The
 * style bits become one orientation number, 0 top, 1 bottom, 2 left, 3 right, which layout, page
 * area and painting read. Relayout stores a rectangle for each tab; hit testing and painting work
 * from these, so a change to items, images, padding or size must lay out again. A click goes
 * through UserSelect, which asks the hook and then the parent before the selection moves, while
 * SetCurSel moves it silently. Each paint event chooses anew between the styled and the classic
 * drawing.
 */
#include "TabStrip/XPTabCtrl.h"

#include "Controls/common/ThemeHelper.h"
#include "uikit/Color.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

namespace {
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
// Gap before the first tab and between the strip and the widget's border. It equals the 2 pixels a
// selected tab grows by, so a selected first tab starts at 0 and is not cut off.
constexpr int kEdge = 2;

// Any number outside 1 to 3 gives the top shape, so 0 needs no case of its own.
QTabBar::Shape ShapeOf(int orientation) {
  switch (orientation) {
    case 1: return QTabBar::RoundedSouth;
    case 2: return QTabBar::RoundedWest;
    case 3: return QTabBar::RoundedEast;
    default: return QTabBar::RoundedNorth;
  }
}
} // namespace

CXPTabCtrl::CXPTabCtrl(QWidget* parent) : QWidget(parent), m_bkColor(zui::GetSysColor(zui::COLOR_BTNFACE)) {
  // Without tracking, move events come only while a button is held, and the hot tab would not
  // follow the mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

CXPTabCtrl::~CXPTabCtrl() = default;

void CXPTabCtrl::Create(DWORD style, const QRect& rect, QWidget* parent, int id) {
  m_style = style;
  setParent(parent);
  // NotifyParent reads this property back as the sender's id.
  setProperty("controlId", id);
  setGeometry(rect);
  UpdateOrientation();
  // setParent hides a widget, so it has to be shown again.
  show();
}

void CXPTabCtrl::ModifyStyle(DWORD remove, DWORD add) {
  // Bits are removed before others are added, so a bit named in both arguments ends up set.
  m_style = (m_style & ~remove) | add;
  UpdateOrientation();
}

// TCS_RIGHT and TCS_BOTTOM are the same bit; TCS_VERTICAL decides which side it means. 0x0082
// gives 3 (right), 0x0080 gives 2 (left), 0x0002 gives 1 (bottom).
void CXPTabCtrl::UpdateOrientation() {
  const bool bottom = m_style & TCS_BOTTOM;
  m_orientation = (m_style & TCS_VERTICAL) ? (bottom ? 3 : 2) : (bottom ? 1 : 0);
  Relayout();
}

bool CXPTabCtrl::UsesStyledPainting() const { return m_styledPainting && IsXPThemeActive() != 0; }

// An index out of range is clamped, so a large one appends. The selection stays on its tab: with
// tab 2 selected, inserting at 1 makes it 3. With nothing selected, tab 0 becomes selected,
// without notification.
int CXPTabCtrl::InsertItem(int index, const QString& text, int image) {
  index = std::clamp(index, 0, GetItemCount());
  m_items.insert(m_items.begin() + index, Item{text, image, {}});
  if (m_selected >= index) ++m_selected;
  if (m_selected < 0) m_selected = 0;
  Relayout();
  return index;
}

QString CXPTabCtrl::GetItemText(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[index].text : QString();
}

// -1 clears the selection and an index out of range leaves it alone. The return value does not
// tell the two apart; GetCurSel does.
int CXPTabCtrl::SetCurSel(int index) {
  const int previous = m_selected;
  if (index >= -1 && index < GetItemCount()) m_selected = index;
  update();
  return previous;
}

QRect CXPTabCtrl::GetItemRect(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[index].rect : QRect();
}

int CXPTabCtrl::HitTest(QPoint point) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].rect.contains(point)) return i;
  return -1;
}

void CXPTabCtrl::Relayout() {
  const QFontMetrics metrics(font());
  // A font height of 16 with the default padding gives 16 + 6 + 4 = 26. DisplayRect repeats this
  // formula, so both must change together.
  const int thickness = std::max(metrics.height(), kImageHeight) + 2 * m_padding.height() + 4;
  const bool vertical = m_orientation >= 2;
  int at = kEdge;
  for (Item& item : m_items) {
    const bool image = item.image >= 0 && item.image < static_cast<int>(m_images.size());
    // DrawContent cuts the text at the same 128 characters.
    int length = item.text.isEmpty() ? 0 : metrics.horizontalAdvance(item.text.left(128));
    if (image) length += item.text.isEmpty() ? kImageWidth : kImageWidth + 3;
    // The minimum applies to the whole tab, padding included. Text 40 wide beside an image gives
    // 40 + 19 + 12 + 6 = 77, so a first tab at 2 is followed by one at 79.
    length = std::max(length + 2 * m_padding.width() + 6, m_minTabWidth);
    if (!vertical) {
      const int y = m_orientation == 0 ? kEdge : height() - thickness - kEdge;
      item.rect = QRect(at, y, length, thickness);
    } else {
      const int x = m_orientation == 2 ? kEdge : width() - thickness - kEdge;
      item.rect = QRect(x, at, thickness, length);
    }
    at += length;
  }
  update();
}

// Follows the geometry of Relayout. With a thickness of 26 the strip is 28: top tabs end at row 27
// and the pages start at 30. At the bottom of a widget 200 high the pages end at 169 and the tabs
// start at 172.
QRect CXPTabCtrl::DisplayRect() const {
  const QFontMetrics metrics(font());
  const int strip = std::max(metrics.height(), kImageHeight) + 2 * m_padding.height() + 4 + kEdge;
  QRect r = rect().adjusted(4, 4, -4, -4);
  switch (m_orientation) {
    case 0: r.setTop(strip + 2); break;
    case 1: r.setBottom(height() - strip - 3); break;
    case 2: r.setLeft(strip + 2); break;
    default: r.setRight(width() - strip - 3); break;
  }
  return r;
}

void CXPTabCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Bottom and right tabs are placed from the far edge, so their rectangles depend on the widget's
  // size.
  Relayout();
}

// ----- selection -----

LRESULT CXPTabCtrl::NotifyParent(int code) {
  // Without a parent the answer is 0, which UserSelect takes as consent.
  if (!parentWidget()) return 0;
  // The header is a local, so the pointer sent to the parent holds only until this method returns.
  NMHDR header{zui::windowId(this), static_cast<std::uintptr_t>(property("controlId").toInt()), code};
  return zui::sendAppMessage(parentWidget(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

bool CXPTabCtrl::OnSelChanging() {
  // Recorded while m_selected is still the old tab; OnSelChange needs it to repaint that tab. An
  // override that skips this base method leaves m_previous stale.
  m_previous = m_selected;
  return false;
}

void CXPTabCtrl::OnSelChange() {
  // The previous tab, drawn enlarged, is repainted in the parent too.
  if (m_previous >= 0 && m_previous != m_selected && UsesStyledPainting() && parentWidget()) {
    // The 2 pixels match the enlargement in PaintStyled, and pos() turns the rectangle into the
    // parent's coordinates.
    const QRect previous = GetItemRect(m_previous).adjusted(-2, -2, 2, 2);
    parentWidget()->update(previous.translated(pos()));
  }
}

// A click beside the tabs (-1) or on the current tab announces nothing. Both questions are asked
// before m_selected changes, so a refusal needs no undoing, and TCN_SELCHANGE goes out after it,
// so the parent already reads the new index.
void CXPTabCtrl::UserSelect(int index) {
  if (index < 0 || index == m_selected) return;
  if (OnSelChanging()) return;
  if (NotifyParent(TCN_SELCHANGING) != 0) return;
  m_selected = index;
  OnSelChange();
  NotifyParent(TCN_SELCHANGE);
  update();
}

// ----- input -----

void CXPTabCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  // Held only while UserSelect runs, so that an override asking MousePoint gets the place of the
  // press even if the cursor has moved on.
  m_clickPoint = event->position().toPoint();
  UserSelect(HitTest(*m_clickPoint));
  m_clickPoint.reset();
}

QPoint CXPTabCtrl::MousePoint() const { return m_clickPoint ? *m_clickPoint : mapFromGlobal(QCursor::pos()); }

void CXPTabCtrl::mouseMoveEvent(QMouseEvent* event) {
  const int hot = HitTest(event->position().toPoint());
  if (hot == m_hot) return;
  m_hot = hot;
  update();
}

void CXPTabCtrl::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // No move event follows once the mouse is outside, so the hot tab is cleared here.
  m_hot = -1;
  update();
}

void CXPTabCtrl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void CXPTabCtrl::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void CXPTabCtrl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new style: the next paint opens its data again.
  if (event->type() == QEvent::StyleChange && m_themeOpened && IsXPThemeActive()) m_themeOpened = false;
}

// ----- painting -----

void CXPTabCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), zui::toQColor(m_bkColor));
  if (UsesStyledPainting()) PaintStyled(painter);
  else PaintClassic(painter);
}

// The pane is drawn first, then the other tabs, and the selected tab last, so that its enlarged
// shape lies over its neighbours.
void CXPTabCtrl::PaintStyled(QPainter& painter) {
  m_themeOpened = true;
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.shape = ShapeOf(m_orientation);
  QRect pane = DisplayRect();
  // The frame is stretched towards the tabs to meet them: a page area starting at 30 gives a pane
  // from 28, right below tabs that end at 27.
  switch (m_orientation) {
    case 0: pane.setTop(pane.top() - 2); break;
    case 1: pane.setBottom(pane.bottom() + 3); break;
    case 2: pane.setLeft(pane.left() - 1); break;
    default: pane.setRight(pane.right() + 3); break;
  }
  frame.rect = pane;
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
  // Tabs stay on their side of the pane: a style may draw the selected one
  // reaching into the page area.
  QRect strip = rect();
  // The clip lets tabs overlap the pane by two pixels, enough for the selected one to cover the
  // border line.
  switch (m_orientation) {
    case 0: strip.setBottom(pane.top() + 1); break;
    case 1: strip.setTop(pane.bottom() - 1); break;
    case 2: strip.setRight(pane.left() + 1); break;
    default: strip.setLeft(pane.right() - 1); break;
  }
  painter.save();
  painter.setClipRect(strip);
  auto drawTab = [&](int i, bool selected) {
    QStyleOptionTab tab;
    tab.initFrom(this);
    tab.shape = ShapeOf(m_orientation);
    tab.rect = selected ? m_items[i].rect.adjusted(-2, -2, 2, m_orientation == 0 ? 1 : 2) : m_items[i].rect;

    // initFrom takes its states from the whole widget; left in, hover or focus would show on every
    // tab.
    tab.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (selected) tab.state |= QStyle::State_Selected;
    else if (i == m_hot) tab.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, this);
    DrawContent(painter, i, m_items[i].rect, selected);
  };
  for (int i = 0; i < GetItemCount(); ++i)
    if (i != m_selected && !m_items[i].rect.isEmpty()) drawTab(i, false);
  if (m_selected >= 0 && m_selected < GetItemCount()) {
    drawTab(m_selected, true);
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = m_items[m_selected].rect.adjusted(2, 2, -2, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
  painter.restore();
}

void CXPTabCtrl::PaintClassic(QPainter& painter) {
  zui::Dc dc(painter);
  const zui::Rect pane = zui::Rect::fromQRect(DisplayRect().adjusted(-2, -2, 2, 2));
  dc.FillSolidRect(pane, zui::GetSysColor(zui::COLOR_BTNFACE));
  dc.Draw3dRect(pane, zui::GetSysColor(zui::COLOR_3DHILIGHT), zui::GetSysColor(zui::COLOR_3DDKSHADOW));
  for (int i = 0; i < GetItemCount(); ++i) {
    const bool selected = i == m_selected;
    const QRect r = selected ? m_items[i].rect.adjusted(-2, -2, 2, 2) : m_items[i].rect;
    // Owner drawing happens on this path only; while styled painting is active DrawItem is not
    // called. It gets the enlarged rectangle and has to paint background and content itself.
    if (m_style & TCS_OWNERDRAWFIXED) {
      DrawItem(dc, i, r, selected);
      continue;
    }
    dc.FillSolidRect(zui::Rect::fromQRect(r), zui::GetSysColor(zui::COLOR_BTNFACE));
    dc.Draw3dRect(zui::Rect::fromQRect(r), zui::GetSysColor(zui::COLOR_3DHILIGHT), zui::GetSysColor(zui::COLOR_3DDKSHADOW));
    DrawContent(painter, i, m_items[i].rect, selected);
  }
}

void CXPTabCtrl::DrawContent(QPainter& painter, int index, QRect r, bool selected) {
  const Item& item = m_items[index];
  const bool farSide = m_orientation == 1 || m_orientation == 3;
  const int sel = selected ? 1 : 0;
  // Vertical tabs are drawn in their horizontal shape, turned.
  painter.save();
  if (m_orientation >= 2) {
    painter.translate(r.center());
    painter.rotate(m_orientation == 2 ? -90 : 90);
    // The origin now lies in the tab's centre, so width and height swap around it: a tab 26 wide
    // and 77 high becomes (-38, -13) with 77 by 26. Text reads upwards on the left and downwards
    // on the right.
    r = QRect(-r.height() / 2, -r.width() / 2, r.height(), r.width());
  }
  QRect content = r.adjusted(farSide ? 3 : 6, 2 + (farSide ? 1 : 0) + (selected ? 1 : (farSide ? 0 : 3)), 0,
                             selected ? -1 : 2);
  const bool image = item.image >= 0 && item.image < static_cast<int>(m_images.size());
  if (image) {
    painter.drawImage(QPoint(content.left() + 2 * sel, content.top() + 2 * sel - 2), m_images[item.image]);
    // 19 is the image's 16 pixels plus the gap of 3 that Relayout reserves; they must stay equal.
    content.setLeft(content.left() + 19);
  } else {
    content.translate(-2, 0);
  }
  if (!item.text.isEmpty()) {
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    content.setRight(content.right() - 3);
    content.translate(m_orientation == 0 || m_orientation == 2 ? -1 : 0, 2 * sel - 1);
    // With default padding a top tab for text 40 wide is 58 long and leaves 49 here, so the text
    // fits. With no padding it is 46 long, leaves 37, and the text is shortened.
    const QString text = painter.fontMetrics().elidedText(item.text.left(128), Qt::ElideRight, content.width());
    painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text);
  }
  painter.restore();
}

void CXPTabCtrl::DrawItem(zui::Dc& dc, int index, const QRect& rect, bool selected) {
  zui::Rect r = zui::Rect::fromQRect(rect);
  // The unselected tab starts 2 pixels lower, so the selected one stands out.
  if (!selected) r.top += kEdge;
  dc.FillSolidRect(r, zui::GetSysColor(zui::COLOR_BTNFACE));
  const Item& item = m_items[index];
  int left = r.left + dc.GetTextExtent(QStringLiteral(" ")).cx;
  if (item.image >= 0 && item.image < static_cast<int>(m_images.size())) {
    dc.DrawImage(left, r.top + (r.Height() - kImageHeight) / 2, m_images[item.image]);
    left += kImageWidth;
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(zui::GetSysColor(zui::COLOR_BTNTEXT));
  dc.DrawText(item.text, zui::Rect(left, r.top, r.right, r.bottom),
              DT_SINGLELINE | DT_CENTER | (selected ? DT_VCENTER : DT_BOTTOM) | DT_NOPREFIX);
}
