/*
 * Gives a pane its behaviour inside a splitter layout: painting, size fitting, keyboard and mouse
 * handling. Clicks and focus end in ActivatePane, which hands the request to the parent splitter.
 * Esc looks for the maximised pane through the layout root, and Tab is resolved over the whole
 * host view instead of the single pane. AdjustSize answers which size the pane accepts, from its
 * limits and snap lists, while MoveFrame applies a rectangle without checking it.
 */
#include "FrameManager/FMDialogBase.h"

#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/PaneTitleWnd.h"
#include "uikit/Color.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>

CFMDialogBase::CFMDialogBase(QWidget* parent)
    : QWidget(parent), CFMFrameBase(this), m_scrollHelper(std::make_unique<CScrollHelper>()) {
  m_scrollHelper->AttachWnd(this);
  setFocusPolicy(Qt::ClickFocus);
}

// The helper is detached while this object is still a whole widget; the helper itself is freed
// later, with the members.
CFMDialogBase::~CFMDialogBase() { m_scrollHelper->DetachWnd(); }

bool CFMDialogBase::CreateDlg(QWidget* parent) {
  setParent(parent);
  // When OnInitDialog refuses, m_created stays false and HasWindow keeps saying that there is no
  // window, although the parent is already set.
  if (!OnInitDialog()) return false;
  m_created = true;
  return true;
}

int CFMDialogBase::SetBkColor(COLORREF colour) {
  if (colour == m_bkColor) return 0;
  m_bkColor = colour;
  update();
  return 1;
}

void CFMDialogBase::OnCancel() {
  // The maximised pane of the layout, wherever Esc was pressed in it.
  CFMFrameInfo* root = GetFrameInfo();
  CFMFrameBase* rootFrame = root ? root->GetFrame() : nullptr;
  CFMFrameBase* maximised = rootFrame ? rootFrame->GetMaximizedFrame() : nullptr;
  // The argument 0 asks for restoring. Without a maximised pane the request goes to this pane's
  // own splitter.
  if (maximised) maximised->MaximizePane(0);
  else MaximizePane(0);
}

bool CFMDialogBase::MoveFrame(const zui::Rect& rect) {
  setGeometry(rect.toQRect());
  update();
  return true;
}

void CFMDialogBase::GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) {
  minimum = {m_minWidth, m_minHeight};
  maximum = {m_maxWidth, m_maxHeight};
}

// Fits width and height separately. outFlag stays 1 unless the alternative size was taken in the
// constrained dimension (0 is the width, 1 the height).
bool CFMDialogBase::AdjustSize(zui::Size requested, int dimension, bool constrain, zui::Size alternative,
                               zui::Size& out, int& outFlag) {
  zui::Size minimum, maximum;
  GetMinMaxSize(minimum, maximum);
  if (constrain) {
    // The alternative can only raise the lower limit: minimum 100 with alternative 0 stays 100,
    // with alternative 150 it becomes 150.
    minimum.cx = std::max(minimum.cx, alternative.cx);
    minimum.cy = std::max(minimum.cy, alternative.cy);
  }
  outFlag = 1;
  auto fit = [&](int value, int lo, int hi, int alt, int dim) {
    if (value >= lo && value <= hi) return SnapSize(dim, value);
    if (constrain && dimension == dim) {
      // Below the limit the nearer of alternative and limit wins. With limit 100 and alternative
      // 0, a width of 30 gives 0 and clears outFlag, a width of 60 gives 100. At exactly 50 the
      // width takes 100 but the height takes 0, because only the height compares with <=.
      const bool takeAlternative = dim == 0 ? std::abs(alt - value) < std::abs(lo - value)
                                            : std::abs(alt - value) <= std::abs(lo - value);
      if (takeAlternative) {
        outFlag = 0;
        return alt;
      }
      return lo;
    }
    return value > hi ? hi : lo;
  };
  out.cx = fit(requested.cx, minimum.cx, maximum.cx, alternative.cx, 0);
  out.cy = fit(requested.cy, minimum.cy, maximum.cy, alternative.cy, 1);
  // A snapped size also counts as a change: 195 pulled to a snap at 200 answers false, with 200 in
  // out.
  return out == requested;
}

// Picks the nearest snap that lies within the pane's limits and its own tolerance. With snaps 200
// (tolerance 10) and 220 (tolerance 15), 208 is 8 and 12 away, so both qualify and 200 wins. On
// equal distance the one added first stays, and without a match the value comes back unchanged.
int CFMDialogBase::SnapSize(int dimension, int value) const {
  const std::vector<Snap>& snaps = dimension == 0 ? m_widthSnaps : m_heightSnaps;
  const int lo = dimension == 0 ? m_minWidth : m_minHeight;
  const int hi = dimension == 0 ? m_maxWidth : m_maxHeight;
  const bool ignoreTolerance = dimension == 0 ? m_ignoreWidthTolerance : m_ignoreHeightTolerance;
  const Snap* best = nullptr;
  for (const Snap& snap : snaps) {
    if (snap.size < lo || snap.size > hi) continue;
    const int distance = std::abs(snap.size - value);
    if (distance > snap.tolerance && !ignoreTolerance) continue;
    if (!best || distance < std::abs(best->size - value)) best = &snap;
  }
  return best ? best->size : value;
}

// The size is the key: adding a size again replaces its tolerance, so the list holds no
// duplicates.
void CFMDialogBase::AddSnap(std::vector<Snap>& list, int size, int tolerance) {
  for (Snap& snap : list)
    if (snap.size == size) {
      snap.tolerance = tolerance;
      return;
    }
  list.push_back({size, tolerance});
}

void CFMDialogBase::RemoveSnap(std::vector<Snap>& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
}

// Only state 1 enables the pane; every other value disables it.
void CFMDialogBase::OnSetEnabled(int state, int) { setEnabled(state == 1); }

void CFMDialogBase::SetTitleText(const QString& text, QWidget* linkWindow, int fontAttribute, int reservedWidth) {
  CFMPaneTitleWnd* title = GetPaneTitleWnd();
  // The text is not kept in the pane, so without a title window the call has no effect and must be
  // repeated once there is one.
  if (!title) return;
  CHTMLFont font = title->GetHtmlFont();
  font.bold = fontAttribute != 0;
  title->SetHtmlFont(font);
  QString flat = text;
  // The pair goes first so that it becomes one space; replacing the single characters first would
  // leave two.
  flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  flat.replace(u'\r', u' ');
  flat.replace(u'\n', u' ');
  // Zero or a negative width leaves the title's present reserve as it is.
  if (reservedWidth > 0) title->SetReservedWidth(reservedWidth);
  title->SetHtmlText(flat, linkWindow);
}

LRESULT CFMDialogBase::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_FM_PANELINE) {
    const auto* screenRect = reinterpret_cast<const zui::Rect*>(message.wParam);
    // A null rectangle keeps the old position and changes the colour only. The rectangle is copied
    // here, so the sender's need not outlive the call.
    if (screenRect) {
      const QPoint topLeft = mapFromGlobal(QPoint(screenRect->left, screenRect->top));
      m_paneLineRect = zui::Rect(topLeft.x(), topLeft.y(), topLeft.x() + screenRect->Width(), topLeft.y() + screenRect->Height());
    }
    m_paneLineColor = static_cast<COLORREF>(message.lParam);
    // The line is one pixel high at the top edge whatever the height of the rectangle sent, so
    // repainting that row is enough.
    update(0, 0, width(), 1);
    return 1;
  }
  return 0;
}

// The border is the theme's; there is no separate non-client area, so it is
// painted over the pane's edge after the background.
void CFMDialogBase::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  dc.FillSolidRect(zui::Rect(0, 0, width(), height()), m_bkColor);
  if (CFMTheme* theme = FMGetTheme()) theme->DrawBorder(dc, zui::Rect(0, 0, width(), height()));
  // An empty rectangle means no line, so sending one removes it. The line is drawn last, or the
  // border would cover it.
  if (m_paneLineRect.Width() >= 1)
    dc.FillSolidRect(zui::Rect(m_paneLineRect.left, 0, m_paneLineRect.right, 1), m_paneLineColor);
}

void CFMDialogBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_scrollHelper->OnSize(0, width(), height());
}

void CFMDialogBase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Returning without the base call leaves the event accepted, so Esc does not travel on to the
    // parent widget.
    OnCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CFMDialogBase::mousePressEvent(QMouseEvent* event) {
  ActivatePane();
  QWidget::mousePressEvent(event);
}

// A click anywhere in the pane, also on its controls, activates it.
void CFMDialogBase::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // This sees direct children only; widgets added deeper down are picked up in eventFilter,
  // through the ChildAdded event of a parent that already has the filter.
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
}

bool CFMDialogBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) ActivatePane();
  else if (event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) child->installEventFilter(this);
  }
  // Activating the pane does not consume the click; the control still receives it.
  return QWidget::eventFilter(watched, event);
}

void CFMDialogBase::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  ActivatePane();
}

void CFMDialogBase::wheelEvent(QWheelEvent* event) {
  // An ignored wheel event goes on to the parent widget, which may scroll in its turn.
  if (m_scrollHelper->OnMouseWheel(0, event->angleDelta().y(), event->position().toPoint())) event->accept();
  else event->ignore();
}

bool CFMDialogBase::focusNextPrevChild(bool next) {
  if (QWidget* host = GetWnd()) {
    QWidget* focused = QApplication::focusWidget();
    QWidget* target = FindNextTabStop(host, focused, !next);
    // FindNextTabStop may hand back the focused widget itself; that counts as no move, and false
    // tells Qt so.
    if (target && target != focused) {
      target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
    return false;
  }
  return QWidget::focusNextPrevChild(next);
}

namespace {

bool IsTabStop(const QWidget* w) {
  // The whole TabFocus bit is tested, so StrongFocus qualifies and ClickFocus does not. A pane
  // with its default ClickFocus is therefore no stop, and the search goes down to its controls.
  return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Every tab stop under parent in child order, descending into visible and
// enabled containers.
void CollectTabStops(QWidget* parent, std::vector<QWidget*>& out) {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow() || !w->isVisible() || !w->isEnabled()) continue;
    // A tab stop is not searched further, so the inner widgets of a compound control add no stops
    // of their own.
    if (IsTabStop(w)) out.push_back(w);
    else CollectTabStops(w, out);
  }
}

} // namespace

QWidget* CFMDialogBase::FindNextTabStop(QWidget* host, QWidget* start, bool backwards) {
  if (!host) return nullptr;
  if (start == host) start = nullptr;
  const bool inside = start && host->isAncestorOf(start);
  // From outside the host, or from the host itself, only the forward direction has an answer: the
  // first stop.
  if (backwards && !inside) return nullptr;
  std::vector<QWidget*> stops;
  CollectTabStops(host, stops);
  if (stops.empty()) return start;
  if (!inside) return stops.front();
  // Position of start: itself, or the first stop after it in tree order.
  auto it = std::find(stops.begin(), stops.end(), start);
  std::ptrdiff_t index;
  if (it != stops.end()) {
    index = it - stops.begin();
    index = backwards ? index - 1 : index + 1;
  } else {
    // start is no tab stop: take the stops after (before) it in tree order.
    std::vector<QWidget*> all;
    // Lists all widgets under the host, parents before their children, including hidden and
    // disabled ones: start may be one of these and then is missing from stops.
    std::function<void(QWidget*)> walk = [&](QWidget* p) {
      for (QObject* c : p->children())
        if (auto* w = qobject_cast<QWidget*>(c); w && !w->isWindow()) {
          all.push_back(w);
          walk(w);
        }
    };
    walk(host);
    const auto startPos = std::find(all.begin(), all.end(), start) - all.begin();
    // These defaults hold when no stop lies on the wanted side; the wrap below turns them into the
    // last stop (backwards) or the first.
    index = backwards ? -1 : static_cast<std::ptrdiff_t>(stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
      const auto pos = std::find(all.begin(), all.end(), stops[i]) - all.begin();
      // Forwards the first stop behind start ends the loop; backwards it runs on, so that the last
      // stop before start remains.
      if (!backwards && pos > startPos) { index = static_cast<std::ptrdiff_t>(i); break; }
      if (backwards && pos < startPos) index = static_cast<std::ptrdiff_t>(i);
    }
  }
  const auto n = static_cast<std::ptrdiff_t>(stops.size());
  // The second modulo keeps the index from going negative. With three stops, -1 becomes 2 and 3
  // becomes 0.
  index = ((index % n) + n) % n;
  return stops[static_cast<std::size_t>(index)];
}
