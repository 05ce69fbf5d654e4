/*
 * Keeps a column of buttons in step with the member list of the owning group button and turns
 * clicks, drops and drags on them into sends or a new order. The member list is the source: a
 * stale flag makes the next layout rebuild the buttons from it, and a finished move writes the
 * button order back. Member events arrive through the event filter, which tells a click from a
 * move by distance. Three timers drive fade, online refresh and delayed closing. Sorting, sending
 * and geometry come from the bar, which may be gone, so its pointer is checked before use.
 */
#include "MonitoringStation/Bar/DlgNevoBtnContainer.h"

#include "CommandBars/DockingDropTarget.h"
#include "CommandBars/DroppedWindowData.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "uikit/AppMessage.h"
#include "uikit/WatchedWidget.h"

#include <QContextMenuEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr UINT kSendRequestMessage = 0xA270; // WM_NEVO_SEND_REQUEST
constexpr int kMemberMoveThreshold = 13;

// Second argument of the host's online query: 2 for a Zorb receiver, 1 for the others.
int MemberEditorType(int type) { return type == nevo_bar::kTypeZorb ? 2 : 1; }
bool MemberPolledType(int type) {
  return type == nevo_bar::kTypeStation || type == nevo_bar::kTypeUser || type == nevo_bar::kTypeZorb;
}

// Gives 0 for a drag that lacks the internal window format; the handlers below treat 0 as a drag
// they don't take.
HWND MemberDragSource(const QMimeData* data) {
  return data && data->hasFormat(ZavInternHwndFormat())
             ? DroppedWindowId(data->data(ZavInternHwndFormat()), QCoreApplication::applicationPid())
             : 0;
}

} // namespace

// The window neither activates nor accepts focus, so the active pane, whose selection a click
// sends, stays active. Keys therefore go elsewhere, and Escape has to be caught by the
// application-wide filter.
CDlgNevoBtnContainer::CDlgNevoBtnContainer(CNevoButtonDrop* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_owner(owner) {
  setObjectName(QStringLiteral("nevoGroupPopup"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAcceptDrops(true);
  setAutoFillBackground(true);
  m_fade.setInterval(kFadeMs);
  m_refresh.setInterval(kRefreshMs);
  m_autoHide.setInterval(kAutoHideMs);
  m_autoHide.setSingleShot(true);
  connect(&m_fade, &QTimer::timeout, this, [this] { FadeTick(); });
  connect(&m_refresh, &QTimer::timeout, this, [this] { RefreshOnline(); });
  connect(&m_autoHide, &QTimer::timeout, this, [this] {
    if (m_owner) m_owner->HidePopup();
    else hide();
  });
}

CDlgNevoBtnContainer::~CDlgNevoBtnContainer() {
  m_refresh.stop();
  m_autoHide.stop();
  // A widget doesn't own the style set on it. The members are child widgets and outlive this body,
  // so they drop the bar's theme here first.
  for (CNevoButtonDropOnly* member : m_members) member->setStyle(nullptr);
}

// Null once the owner button or its bar is gone, as both are held by guarded pointers.
CNevoDlgBar* CDlgNevoBtnContainer::Bar() const { return m_owner ? m_owner->m_bar.data() : nullptr; }

void CDlgNevoBtnContainer::FadeIn() {
  // A window's opacity needs a compositor on X11; without one the popup shows at once.
  m_fadeStep = 0;
  m_alpha = 0;
  setWindowOpacity(0.0);
  m_fade.start();
}

void CDlgNevoBtnContainer::FadeTick() {
  // Steps run 0, 30, 60: the first tick sets alpha 0, the second 30 * 255 / 100 = 76. The third
  // computes 153, but the step is then 90, past 80, so it ends the fade at 255. The fade thus
  // takes three ticks, about 150 ms.
  m_alpha = m_fadeStep * 255 / 100;
  m_fadeStep += 30;
  if (m_fadeStep > 80) {
    m_fade.stop();
    m_alpha = 255;
    m_fadeStep = 0;
  }
  setWindowOpacity(m_alpha / 255.0);
  if (m_alpha == 255) update();
}

// Only marks the buttons as outdated; they stay usable until LayoutMembers replaces them.
void CDlgNevoBtnContainer::SyncMembers() { m_stale = true; }

void CDlgNevoBtnContainer::LayoutMembers(bool enabled) {
  CNevoDlgBar* bar = Bar();
  if (m_stale && m_owner) {
    for (CNevoButtonDropOnly* member : m_members) {
      member->setStyle(nullptr);
      member->hide();
      // Deleted later and not at once, since a member may still be handling the event that led
      // here. Hiding it first keeps the old button from showing beside its replacement.
      member->deleteLater();
    }
    m_members.clear();
    for (const NevoButtonConfigEntry& entry : m_owner->m_Members) {
      auto* member = new CNevoButtonDropOnly(this, bar ? bar->NextMemberId() : 0);
      member->m_bar = bar;
      member->m_bMember = true;
      member->m_bSendButton = true;
      member->m_nFunction = 0;
      member->m_nType = entry.m_nType;
      member->m_Receiver = entry.m_Receiver;
      member->m_bPolled = MemberPolledType(entry.m_nType);
      member->m_onlineAlpha = m_owner->m_onlineAlpha;
      member->m_offlineAlpha = m_owner->m_offlineAlpha;
      member->setAcceptDrops(true);
      // The filter gives this window the member's drag, menu and mouse events before the button
      // handles them.
      member->installEventFilter(this);
      CNevoButtonDropOnly* raw = member;
      connect(member, &QPushButton::clicked, this, [this, raw] {
        // The clicked signal carries no modifiers, so the filter stored them at the release. They
        // are cleared after reading so that a later click made without the mouse doesn't inherit
        // Ctrl.
        const bool ctrl = m_clickModifiers.testFlag(Qt::ControlModifier);
        m_clickModifiers = Qt::NoModifier;
        OnMemberClick(raw, ctrl);
      });
      m_members.push_back(member);
    }
    // All three order values start as the index in the owner's list, so members of equal state
    // begin in the configured order.
    for (std::size_t i = 0; i < m_members.size(); ++i)
      m_members[i]->m_nPosition = m_members[i]->m_nOnlineOrder = m_members[i]->m_nOfflineOrder = static_cast<int>(i);
    m_stale = false;
  }
  const bool kiv = bar && bar->Host().kivEdition;
  QFont font = this->font();
  font.setPixelSize(9);
  for (CNevoButtonDropOnly* member : m_members) {
    if (bar) member->setStyle(bar->Theme());
    member->UpdateCaption();
    const CNevoButtonDrop::Image image =
        NevoReceiverImage(member->m_nType, member->m_Receiver, bar ? bar->Host().regionPicture : nullptr);
    member->SetImage(image.bitmap, image.index);
    member->UpdateToolTip(kiv);
    if (member->m_bPolled && bar && bar->Host().userOnline) {
      // The bar registered the members for polling when it made the group.
      const auto& host = bar->Host();
      member->SetOnline(host.userOnline(member->m_Receiver.m_strKey, MemberEditorType(member->m_nType)));
    }
    member->setFont(font);
    member->setEnabled(enabled);
    member->show();
  }
  Arrange();
  m_refresh.start();
}

void CDlgNevoBtnContainer::EnableMembers(bool enabled) {
  for (CNevoButtonDropOnly* member : m_members) member->setEnabled(enabled);
}

void CDlgNevoBtnContainer::SetOnlineTimer(bool on) {
  if (on) m_refresh.start();
  else m_refresh.stop();
}

void CDlgNevoBtnContainer::Arrange() {
  CNevoDlgBar* bar = Bar();
  const nevo_bar::Geometry geometry = bar ? bar->Geometry() : nevo_bar::Geometry{};
  // Sorting reorders m_members itself, so code that walks it afterwards sees the display order.
  // The sort is stable: members that compare equal keep their places. The owner's list isn't
  // touched here; DropMember updates it.
  if (bar && bar->MemberSortOptions().sorting) {
    const nevo_bar::SortOptions options = bar->MemberSortOptions();
    std::stable_sort(m_members.begin(), m_members.end(), [&options](const CNevoButtonDrop* a, const CNevoButtonDrop* b) {
      return nevo_bar::CompareSendButtons(a->OrderKey(), b->OrderKey(), options);
    });
  }
  for (std::size_t i = 0; i < m_members.size(); ++i)
    m_members[i]->setGeometry(nevo_bar::MemberRect(static_cast<int>(i), geometry.buttonWidth, geometry.buttonHeight));
  resize(nevo_bar::PopupSize(static_cast<int>(m_members.size()), geometry.buttonWidth, geometry.buttonHeight));
  update();
}

void CDlgNevoBtnContainer::RefreshOnline() {
  CNevoDlgBar* bar = Bar();
  if (!bar || !bar->Host().userOnline) return;
  for (CNevoButtonDropOnly* member : m_members) {
    // The editorial receivers are not refreshed here.
    if (member->m_nType != nevo_bar::kTypeStation && member->m_nType != nevo_bar::kTypeUser) continue;
    // Members hidden within the popup are skipped; isVisibleTo ignores whether the popup itself is
    // showing.
    if (!member->m_bPolled || !member->isVisibleTo(this)) continue;
    const bool changed = member->SetOnline(bar->Host().userOnline(member->m_Receiver.m_strKey, 1));
    if (changed) {
      // Behind the others of its new state.
      int online = 0, offline = 0;
      // The count covers all members, this one included. With 3 online and 2 offline it gets
      // online order 3 and offline order 2, past the indexes 0 to 2 and 0 to 1 that DropMember
      // would hand out.
      for (const CNevoButtonDropOnly* other : m_members) (other->m_nOnline ? online : offline)++;
      member->m_nOnlineOrder = online;
      member->m_nOfflineOrder = offline;
    }
  }
  Arrange();
}

QList<NevoButtonConfigEntry> CDlgNevoBtnContainer::GetMemberEntries() const {
  QList<NevoButtonConfigEntry> entries;
  for (std::size_t i = 0; i < m_members.size(); ++i) {
    const CNevoButtonDropOnly* member = m_members[i];
    // The position is the index in the current display order, not the member's stored m_nPosition,
    // which sorting leaves unchanged.
    entries.append({member->m_nType, 0, {}, static_cast<int>(i), member->m_Receiver});
  }
  return entries;
}

void CDlgNevoBtnContainer::ClosePopup() {
  if (m_owner) m_owner->HidePopup();
  else hide();
}

void CDlgNevoBtnContainer::OnMemberClick(CNevoButtonDropOnly* member, bool ctrl) {
  CNevoDlgBar* bar = Bar();
  if (!bar) return;
  // A press that became a move sets this flag; one click is dropped and the flag cleared, so the
  // next click sends again.
  if (member->m_bSwallowClick) {
    member->m_bSwallowClick = false;
    return;
  }
  if (bar->Host().send) bar->Host().send(member->m_Receiver, member->m_nType, ctrl);
  ClosePopup();
}

void CDlgNevoBtnContainer::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  // A frame open on the right where the popup meets its button.
  const QRect client = rect();
  const int right = client.right();
  // The bridge is kept in screen coordinates and mapped at each paint, so the gap stays right if
  // the popup has moved.
  const QRect bridge(mapFromGlobal(m_bridge.topLeft()), m_bridge.size());
  const bool open = m_bridge.isValid() && bridge.bottom() > 0 && bridge.top() < client.bottom();
  // With the bridge at local rows 20 to 39 in a popup whose last row is 99, the right edge is
  // drawn from 0 to 21 and from 39 to 99. Without a bridge both values are the last row, so the
  // upper line covers the whole edge.
  const int openTop = open ? std::clamp(bridge.top() + 1, 0, client.bottom()) : client.bottom();
  const int openBottom = open ? std::clamp(bridge.bottom(), 0, client.bottom()) : client.bottom();
  painter.drawLine(right, openBottom, right, client.bottom());
  painter.drawLine(right, client.bottom(), 0, client.bottom());
  painter.drawLine(0, client.bottom(), 0, 0);
  painter.drawLine(0, 0, right, 0);
  painter.drawLine(right, 0, right, openTop);
  if (m_insertionMark.width() > 0) painter.fillRect(m_insertionMark, Qt::black);
}

bool CDlgNevoBtnContainer::KeepsOpenAt(const QPoint& global) const {
  if (frameGeometry().contains(global)) return true;
  if (!m_owner) return false;
  const QRect button(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size());
  // The strip spans from the popup's right edge to the button's right edge at the button's height,
  // so the cursor can cross the gap between the two without closing the popup.
  const QRect strip(QPoint(geometry().right(), button.top()), QPoint(button.right(), button.bottom()));
  return strip.adjusted(-1, 0, 1, 0).contains(global);
}

void CDlgNevoBtnContainer::dragEnterEvent(QDragEnterEvent* event) {
  m_autoHide.stop();
  // The gaps between members take nothing; the members take the drop.
  if (MemberDragSource(event->mimeData())) {
    // Accepted with no action: Qt sends the later move and leave events only to a widget that
    // accepted the enter, and the leave is what starts the delayed close.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CDlgNevoBtnContainer::dragMoveEvent(QDragMoveEvent* event) {
  event->setDropAction(Qt::IgnoreAction);
  // The empty rectangle means this answer holds for no area, so further moves are still reported.
  event->accept(QRect());
}

void CDlgNevoBtnContainer::dragLeaveEvent(QDragLeaveEvent* event) {
  event->accept();
  if (KeepsOpenAt(QCursor::pos())) return;
  if (!m_owner) hide();
  else m_autoHide.start();
}

void CDlgNevoBtnContainer::dropEvent(QDropEvent* event) {
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (event->buttons() & Qt::LeftButton) return;
  // Between the members: the source is told there is nothing to do.
  if (const HWND source = MemberDragSource(event->mimeData())) zui::sendAppMessage(source, kSendRequestMessage, 0, 0);
  ClosePopup();
}

// Answers enter, move and drop for a member and returns true for each, so the button's own drop
// handling isn't reached. Entering a member also cancels the pending close that leaving the
// popup's background may have started.
bool CDlgNevoBtnContainer::HandleMemberDrop(CNevoButtonDropOnly* member, QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  const HWND source = MemberDragSource(drop->mimeData());
  if (event->type() == QEvent::DragEnter) m_autoHide.stop();
  if (event->type() != QEvent::Drop) {
    // A disabled member refuses the drag, as does any drag without a source window.
    if (source && member->isEnabled()) drop->acceptProposedAction();
    else drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::IgnoreAction);
  drop->accept();
  if (!source || (drop->buttons() & Qt::LeftButton)) return true;
  NevoSendRequest request;
  request.m_strName = member->m_Receiver.m_strKey;
  request.m_nRecipientType = member->m_nType;
  request.m_nAction = NevoSendRequest::ActionForFunction(member->m_nFunction);
  request.m_Receiver = member->m_Receiver;
  request.m_strExtra = member->m_Receiver.m_strAlias;
  // The request lives on this stack for the synchronous call only.
  const LRESULT handled = zui::sendAppMessage(source, kSendRequestMessage, reinterpret_cast<WPARAM>(&request), 0);
  CNevoDlgBar* bar = Bar();
  // The source window gets the first chance to send. Only if it answers 0, and the bar says the
  // current selection stands for what was dropped, does the host send it, without the Ctrl
  // variant.
  if (!handled && bar && bar->Host().send && bar->SelectionStandsForDrop(source)) bar->Host().send(member->m_Receiver, member->m_nType, false);
  ClosePopup();
  return true;
}

CNevoButtonDropOnly* CDlgNevoBtnContainer::DragOver(const QRect& moving, const CNevoButtonDropOnly* moved) {
  // A refresh could reorder the members under the cursor, so it pauses during a move; DropMember
  // starts it again.
  m_refresh.stop();
  CNevoButtonDropOnly* landing = nullptr;
  int reference = rect().bottom() + 1 - 3;
  bool found = false;
  for (CNevoButtonDropOnly* member : m_members) {
    if (!member->isVisibleTo(this)) {
      landing = member;
      break;
    }
    // The dragged member is no landing place for itself. With members at rows 0-19, 20-39 and
    // 40-59, dragging the first down by 25 puts its centre at 34: past the second's 29 but above
    // the third's 49, so it lands before the third. By 45 the centre is 54 and the result is null,
    // the end.
    if (member == moved) continue;
    if (moving.center().y() < member->geometry().center().y()) {
      landing = member;
      reference = member->geometry().top();
      found = true;
      break;
    }
  }
  if (!found && landing) reference = rect().bottom() + 1 - 3;
  const QRect old = m_insertionMark;
  // The mark is 2 pixels high and starts 6 above the reference: a landing member at row 40 gives
  // rows 34 and 35, the end of a popup 100 high gives rows 91 and 92.
  m_insertionMark = QRect(0, reference - 6, width(), 2);
  // Both the old and the new place are repainted, or the previous mark would stay on screen.
  update(old.united(m_insertionMark));
  return landing;
}

void CDlgNevoBtnContainer::DropMember(CNevoButtonDropOnly* moved, CNevoButtonDropOnly* before) {
  m_refresh.start();
  const auto from = std::find(m_members.begin(), m_members.end(), moved);
  const bool wasListed = from != m_members.end();
  if (wasListed) m_members.erase(from);
  if (before && before != moved) {
    // The target is looked up only now, because erasing from the vector invalidated earlier
    // iterators and shifted the indexes.
    m_members.insert(std::find(m_members.begin(), m_members.end(), before), moved);
  } else if (wasListed) {
    m_members.push_back(moved);
  }
  m_insertionMark = QRect();
  int online = 0, offline = 0;
  for (CNevoButtonDropOnly* member : m_members) {
    // Each state is numbered on its own: members online, offline, online get online orders 0 and 1
    // and offline order 0. The order made by dragging thus carries over into sorting by state.
    if (member->m_nOnline) member->m_nOnlineOrder = online++;
    else member->m_nOfflineOrder = offline++;
  }
  for (std::size_t i = 0; i < m_members.size(); ++i) m_members[i]->m_nPosition = static_cast<int>(i);
  Arrange();
  // Taken after Arrange, so the owner gets the order as shown, sorted if sorting is on. The bar is
  // told last, when the owner's list is already up to date.
  if (m_owner) m_owner->m_Members = GetMemberEntries();
  if (CNevoDlgBar* bar = Bar()) bar->ButtonsChanged();
}

void CDlgNevoBtnContainer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Near a screen's edge the popup covers its button, so the button cannot
  // close it: a press anywhere else or Escape does.
  qApp->installEventFilter(this);
}

void CDlgNevoBtnContainer::hideEvent(QHideEvent* event) {
  // Only the application-wide filter is removed; the filters on the single members stay for the
  // next showing.
  qApp->removeEventFilter(this);
  QWidget::hideEvent(event);
}

// Installed on each member and, while the popup shows, on the application too. An event that isn't
// consumed can therefore pass here twice, first from the application and then from the member, so
// the branches that return false must bear repeating.
bool CDlgNevoBtnContainer::eventFilter(QObject* watched, QEvent* event) {
  if (isVisible() && event->type() == QEvent::MouseButtonPress && zui::WatchedWidget(watched)) {
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    const bool onOwner = m_owner && QRect(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size()).contains(at);
    // The press isn't consumed, so it still reaches what was clicked. A press on the owner is left
    // to that button.
    if (!frameGeometry().contains(at) && !onOwner) ClosePopup();
  } else if (isVisible() && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    ClosePopup();
    return true;
  }
  // A member is found by its address: the filter sees every object of the
  // process, and a cast of another library's object is not safe.
  const auto found = std::find_if(m_members.begin(), m_members.end(),
                                  [watched](CNevoButtonDropOnly* m) { return static_cast<QObject*>(m) == watched; });
  if (found == m_members.end()) return QWidget::eventFilter(watched, event);
  CNevoButtonDropOnly* member = *found;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return HandleMemberDrop(member, event);
    case QEvent::DragLeave: return true;
    case QEvent::ContextMenu: {
      // The member's own menu: found in the group by its receiver, as the shown order may be sorted.
      CNevoDlgBar* bar = Bar();
      if (!bar || !m_owner) return true;
      int index = -1;
      // The first entry with the same type and receiver wins, so of two equal members the earlier
      // one gets the menu.
      for (qsizetype i = 0; i < m_owner->m_Members.size() && index < 0; ++i)
        if (m_owner->m_Members[i].m_nType == member->m_nType && m_owner->m_Members[i].m_Receiver == member->m_Receiver)
          index = static_cast<int>(i);
      if (index >= 0) bar->OpenButtonMenu(m_owner, index, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        // A left press only notes where a move could begin; the button still sees it and shows
        // itself pressed.
        m_pressed = member;
        m_pressPos = mouse->globalPosition().toPoint();
        m_moving = false;
        member->m_bSwallowClick = false;
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!m_pressed || m_pressed != member || !(mouse->buttons() & Qt::LeftButton)) return false;
      const QPoint delta = mouse->globalPosition().toPoint() - m_pressPos;
      // The larger of the two distances counts: 12 across and 12 down is still a click, 13 in
      // either direction starts a move. Once begun, the move goes on even if the cursor returns.
      if (!m_moving && std::max(std::abs(delta.x()), std::abs(delta.y())) >= kMemberMoveThreshold) {
        m_moving = true;
        member->m_bSwallowClick = true;
      }
      // Only the vertical distance matters in the column. The button itself stays in place while
      // the insertion mark shows the target.
      if (m_moving) DragOver(member->geometry().translated(0, delta.y()), member);
      return m_moving;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!m_moving || m_pressed != member) {
        // No move took place: the release goes on to the button, whose clicked signal then reads
        // the modifiers stored here.
        m_pressed = nullptr;
        m_clickModifiers = mouse->modifiers();
        return false;
      }
      const QPoint delta = mouse->globalPosition().toPoint() - m_pressPos;
      // The landing place is worked out again from the release position, which may differ from the
      // last move event.
      CNevoButtonDropOnly* before = DragOver(member->geometry().translated(0, delta.y()), member);
      m_moving = false;
      m_pressed = nullptr;
      // The release is consumed below and never reaches the button, so its pressed look has to be
      // ended by hand.
      member->setDown(false);
      // The release ended a move: it is no click.
      member->m_bSwallowClick = false;
      DropMember(member, before);
      return true;
    }
    default: return QWidget::eventFilter(watched, event);
  }
}
