/*
 * Runs the docked ticker bar: its place, its reserved screen edge, its text and its mouse
 * handling. Show reads height, edge and colours from the settings, Position turns height and edge
 * into a geometry, and ApplyStrut tells the X11 window manager about it, so every change of edge
 * or height calls Position first and ApplyStrut second. Mouse presses become either drags, which
 * move or size the bar, or clicks, which are counted and reported through a callback once a timer
 * runs out.
 */
#include "Alarms/AlarmAppbar.h"

#include "Alarms/AlarmRules.h"
#include "Alarms/AlarmStrings.h"
#include "Controls/html/BeyondStatic.h"
#include "FrameManager/FrameServices.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#ifdef ZAV_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

using namespace alarms;

namespace {

// Setting ids that Show reads and Hide writes: the docked edge and the height in pixels.
constexpr int kOptionPosition = 29;
constexpr int kOptionHeight = 30;
constexpr int kColourBlink = 1;
constexpr int kColourEven = 11;
constexpr int kColourOdd = 12;
// Thickness in pixels of the strip that starts sizing, and the text's offset from the left and
// top.
constexpr int kBorder = 4;

#ifdef ZAV_HAVE_XCB
// Creates the atom if the X server lacks it and waits for the answer; without a reply the result
// is XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(reply); // allocated by xcb
  return atom;
}
#endif

} // namespace

// The first four values are the widths reserved at left, right, top and bottom, followed by a
// start and end pair for each edge. A bar 30 pixels high at the bottom of a 1920 by 1080 root has
// top 1050, so value 3 is 1080 - 1050 = 30 and values 10 and 11 are 0 and 1919. Negative figures
// become 0 before the cast, which would otherwise wrap them to huge numbers.
std::array<std::uint32_t, 12> alarms::StrutPartial(int edge, const QRect& bar, int rootHeight) {
  std::array<std::uint32_t, 12> strut{};
  const auto startX = static_cast<std::uint32_t>(std::max(0, bar.left()));
  const auto endX = static_cast<std::uint32_t>(std::max(0, bar.right()));
  if (edge == kEdgeTop) {
    strut[2] = static_cast<std::uint32_t>(std::max(0, bar.bottom() + 1));
    strut[8] = startX;
    strut[9] = endX;
  } else {
    strut[3] = static_cast<std::uint32_t>(std::max(0, rootHeight - bar.top()));
    strut[10] = startX;
    strut[11] = endX;
  }
  return strut;
}

CAlarmAppbar::CAlarmAppbar(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(u"alarmTicker"_qs);
  setAttribute(Qt::WA_X11NetWmWindowTypeDock);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  m_wndTicker = new CBeyondStatic(this); // owned by this window
  m_wndTicker->setObjectName(u"tickerText"_qs);
  // Lets the label's mouse events reach this window, whose handlers do the clicking, dragging and
  // sizing.
  m_wndTicker->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_wndTicker->setTextFormat(Qt::PlainText); // the server's titles are never markup here
  m_wndTicker->setWordWrap(true);
  QFont font = m_wndTicker->font();
  font.setBold(true);
  m_wndTicker->setFont(font);
  m_clickTimer.setSingleShot(true);
  // Each click restarts the timer, so it fires one double-click interval after the last. The count
  // is cleared before the callback, so clicks made during it start a new count.
  connect(&m_clickTimer, &QTimer::timeout, this, [this] {
    const int clicks = m_nClicks;
    m_nClicks = 0;
    if (onClicks && clicks > 0) onClicks(clicks);
  });
}

CAlarmAppbar::~CAlarmAppbar() { Hide(); }

int CAlarmAppbar::LineHeight() const { return QFontMetrics(m_wndTicker->font()).height(); }

QString CAlarmAppbar::Text() const { return m_wndTicker->text(); }

QRect CAlarmAppbar::ScreenArea() const {
  QScreen* screen = m_anchor && m_anchor->windowHandle() ? m_anchor->windowHandle()->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void CAlarmAppbar::Show() {
  if (m_bShown) return;
  const int line = LineHeight();
  const int stored = static_cast<int>(FrameServices().GetDWORD(kOptionHeight));
  // Without a stored height the bar fits one text line: a line of 16 pixels gives 30. The 14 is
  // the same margin that resizeEvent takes off for the label.
  m_height = stored > 0 ? TickerSizedHeight(line, stored, stored) : line + 14;
  const COLORREF background =
      TickerBackground(FrameServices().GetColor(kColourEven), FrameServices().GetColor(kColourOdd));
  m_wndTicker->SetBkColor(background);
  m_wndTicker->SetBlinkColor(FrameServices().GetColor(kColourBlink));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(GetRValue(background), GetGValue(background), GetBValue(background)));
  setPalette(palette);
  setAutoFillBackground(true);
  const int edge = static_cast<int>(FrameServices().GetDWORD(kOptionPosition));
  // Any stored value other than the top edge, 0 included, docks at the bottom.
  m_edge = edge == kEdgeTop ? kEdgeTop : kEdgeBottom;
  Position();
  // Must be set before ApplyStrut, which does nothing for a bar that is not shown.
  m_bShown = true;
  winId(); // the window's properties go before it is mapped
  ApplyStrut();
  show();
  ApplyStrut();
}

void CAlarmAppbar::Hide() {
  // Also keeps a bar that was never shown, with height 0, from overwriting the stored settings.
  if (!m_bShown) return;
  FrameServices().PutDWORD(kOptionHeight, static_cast<DWORD>(m_height));
  FrameServices().PutDWORD(kOptionPosition, static_cast<DWORD>(m_edge));
  m_clickTimer.stop();
  m_wndTicker->StopBlink();
  hide();
  m_bShown = false;
  m_strutSet = false;
}

void CAlarmAppbar::SetSide(int edge) {
  m_edge = edge == kEdgeTop ? kEdgeTop : kEdgeBottom;
  Position();
  ApplyStrut();
}

void CAlarmAppbar::Position() {
  // QRect::bottom() is the last row inside, hence the + 1: an area of rows 0 to 1079 puts a 30
  // pixel bar at 1050.
  const QRect area = ScreenArea();
  const int h = std::max(m_height, LineHeight() + 14);
  const QRect bar = m_edge == kEdgeTop ? QRect(area.left(), area.top(), area.width(), h)
                                       : QRect(area.left(), area.bottom() + 1 - h, area.width(), h);
  setGeometry(bar);
}

void CAlarmAppbar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_wndTicker->setGeometry(kBorder, kBorder, std::max(0, width() - 14), std::max(0, height() - 14));
}

void CAlarmAppbar::ApplyStrut() {
  m_strutSet = false;
#ifdef ZAV_HAVE_XCB
  if (QGuiApplication::platformName() != u"xcb"_qs) return; // other platforms reserve nothing
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !m_bShown || !windowHandle()) return;
  const auto window = static_cast<xcb_window_t>(winId());
  QRect root;
  // Struts are measured from the edges of the whole root window, not of one screen, so all screens
  // are united.
  for (QScreen* screen : QGuiApplication::screens()) root |= screen->geometry();
  const std::array<std::uint32_t, 12> partial = StrutPartial(m_edge, geometry(), root.height());
  // The older property holds just the four widths, for window managers that do not read the
  // partial one.
  const std::uint32_t strut[4] = {partial[0], partial[1], partial[2], partial[3]};
  // A dock: window managers keep it above the others and out of their task lists.
  const xcb_atom_t dock = Atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                      32, 1, &dock);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_STRUT_PARTIAL"),
                      XCB_ATOM_CARDINAL, 32, 12, partial.data());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL,
                      32, 4, strut);
  // xcb buffers requests; unflushed, the properties could reach the server late.
  xcb_flush(connection);
  m_strutSet = true;
#endif
}

void CAlarmAppbar::SetText(const QString& text, bool blink) {
  m_wndTicker->setText(text);
  if (blink) m_wndTicker->StartBlink(3, 500, 500);
}

// The edge facing the middle of the screen: with a height of 30, rows 26 to 29 when docked at the
// top, rows 0 to 3 at the bottom.
bool CAlarmAppbar::OnInnerEdge(int y) const {
  return m_edge == kEdgeTop ? y >= height() - kBorder : y < kBorder;
}

void CAlarmAppbar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_pressAt = event->globalPosition().toPoint();
  m_press = OnInnerEdge(event->position().toPoint().y()) ? Press::Sizing : Press::Body;
  m_bMoved = false;
}

void CAlarmAppbar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->globalPosition().toPoint();
  if (m_press == Press::None) {
    setCursor(OnInnerEdge(event->position().toPoint().y()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    return;
  }
  if (!m_bMoved && (at - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
  // Stays set until the next press, so a drag that returns to its starting point is still no
  // click.
  m_bMoved = true;
  if (m_press == Press::Body) {
    // Above the middle of the screen it docks at the top, below at the bottom.
    const QRect area = ScreenArea();
    const int edge = at.y() < area.center().y() ? kEdgeTop : kEdgeBottom;
    if (edge != m_edge) SetSide(edge);
  }
}

void CAlarmAppbar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Reset first, so that each way out below ends the press.
  const Press press = std::exchange(m_press, Press::None);
  if (press == Press::Sizing && m_bMoved) {
    const int dy = event->globalPosition().toPoint().y() - m_pressAt.y();
    // Sizing takes effect on release. At the bottom, dragging up enlarges: height 30 released 16
    // pixels higher gives dy -16 and proposes 46, which TickerSizedHeight then adjusts.
    const int proposed = m_edge == kEdgeTop ? height() + dy : height() - dy;
    m_height = TickerSizedHeight(LineHeight(), height(), proposed);
    Position();
    ApplyStrut();
    return;
  }
  if (m_bMoved) return;
  Clicked(m_nClicks + 1);
}

// Mouse clicks pass the running count plus one; the menu passes 1 or 2 outright, replacing a
// pending count and acting after the same delay.
void CAlarmAppbar::Clicked(int clicks) {
  m_nClicks = clicks;
  m_clickTimer.start(QApplication::doubleClickInterval());
}

void CAlarmAppbar::contextMenuEvent(QContextMenuEvent* event) {
  using namespace alarmstrings;
  QMenu menu(this);
  QAction* article = menu.addAction(zui::loadString(kMenuTickerArticle));
  QAction* alarmsShown = menu.addAction(zui::loadString(kMenuTickerAlarms));
  menu.addSeparator();
  QAction* close = menu.addAction(zui::loadString(kMenuTickerClose));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == article) Clicked(2);
  else if (chosen == alarmsShown) Clicked(1);
  else if (chosen == close && onHideAll) onHideAll();
}

void CAlarmAppbar::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (onHideAll) onHideAll();
  if (onCloseProgram) onCloseProgram();
}
