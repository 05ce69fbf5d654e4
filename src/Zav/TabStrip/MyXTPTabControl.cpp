/*
 * Draws one strip of tabs and turns mouse, keyboard and drag input into calls on its owner, which
 * decides what a click, a move, a rename or a drop does. Tabs are addressed by their index in
 * m_items; hover, selection, drag, context menu and renaming each remember such an index, so all
 * of them are reset when the items go. Hovering sets the hot bits in an item's data, and a click
 * reads those bits to tell a button from the tab itself. Renaming runs in a child edit whose loss
 * of focus posts the message that ends it.
 */
#include "TabStrip/MyXTPTabControl.h"

#include "CommandBars/DockingDropTarget.h"
#include "CommandBars/DroppedWindowData.h"
#include "FrameManager/DropTargetFront.h"
#include "FrameManager/FormatText.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>


namespace {
constexpr UINT IDS_RENAME = 51;
constexpr UINT IDS_NEW = 33245;
constexpr UINT IDS_EMPTY_TAB_NAME = 281;
constexpr UINT IDS_CLOSE_TAB = 424;
constexpr UINT IDS_DELETE_FOLDER = 739;
constexpr int kRenameEditId = 123;
} // namespace

// ----- rename edit -----

void CMyXTEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Moving the focus away is what ends the renaming: focusOutEvent posts the message and
    // FinishRename reads the text.
    parentWidget()->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // With the starting text back in place FinishRename sees no change and leaves the tab's name
    // alone.
    setText(m_startText);
    parentWidget()->setFocus(Qt::OtherFocusReason);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CMyXTEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Posted rather than called, so FinishRename, which may show a box or dispose of the edit, runs
  // only after this handler has returned.
  zui::postAppMessage(parentWidget(), TAB_MSG_ENDRENAME);
}

// ----- the control -----

CMyXTPTabControl::CMyXTPTabControl(ITabGroupDlg* owner, int row, int placement, int look, bool navigateButton)
    : QWidget(nullptr), m_owner(owner), m_row(row), m_placement(placement), m_paintManager(owner, row, placement, look) {
  if (navigateButton) m_navigate = std::make_unique<CNavigateButtonArrowConfig>(owner, this);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setAcceptDrops(true);
}

CMyXTPTabControl::~CMyXTPTabControl() { delete m_renameEdit.data(); }

bool CMyXTPTabControl::Create(const zui::Rect& rect, QWidget* parent, int id) {
  setParent(parent);
  setProperty("controlId", id);
  setGeometry(rect.toQRect());
  // The constructor makes the control without a parent, and setParent hides a widget, so it has to
  // be shown explicitly.
  show();
  return true;
}

int CMyXTPTabControl::InsertItem(int index, const QString& caption) {
  // An index outside the range lands at the nearest end: with three tabs 9 becomes 3 and -1
  // becomes 0. Remembered indexes such as m_selected are not shifted, so after an insertion before
  // the selected tab the caller has to set the selection again.
  index = std::clamp(index, 0, GetItemCount());
  m_items.insert(m_items.begin() + index, Item{caption, {}, {}, 0});
  update();
  return index;
}

void CMyXTPTabControl::DeleteAllItems() {
  // Everything that holds an item index or belongs to one is dropped along with the items; a drag
  // or an edit left over would refer to a tab that no longer exists.
  m_drag = Drag{};
  m_marker = zui::Rect();
  m_renamingItem = -1;
  delete m_renameEdit.data();
  m_items.clear();
  m_selected = m_hot = m_contextItem = -1;
  update();
}

void CMyXTPTabControl::SetItemTooltip(int index, const QString& tooltip) {
  if (index >= 0 && index < GetItemCount()) m_items[index].tooltip = tooltip;
}

void CMyXTPTabControl::SetItemRect(int index, const zui::Rect& rect) {
  if (index < 0 || index >= GetItemCount()) return;
  // Every empty rectangle is stored in the same form, so the comparison below sees no change
  // between two of them. A tab placed this way is not drawn as a dirty area and is not hit by the
  // mouse.
  const zui::Rect placed = rect.IsRectEmpty() ? zui::Rect() : rect;
  Item& item = m_items[index];
  if (item.rect == placed) return;
  // Where the tab was and where it goes: a laid-out strip whose other tabs
  // stay draws no more than these.
  UpdateItemArea(item.rect);
  item.rect = placed;
  UpdateItemArea(placed);
}

void CMyXTPTabControl::UpdateItemArea(const zui::Rect& rect) {
  // Widened because a tab paints a little beyond its rectangle; paintEvent widens its area by the
  // same amount, so neighbours reaching into the dirty part are drawn again too.
  if (!rect.IsRectEmpty()) update(rect.toQRect().adjusted(-kItemSpill, -kItemSpill, kItemSpill, kItemSpill));
}

void CMyXTPTabControl::SetItemData(int index, int data) {
  if (index < 0 || index >= GetItemCount()) return;
  // Replaces all flags at once, the hot bits included, until the next mouse move works those out
  // again.
  m_items[index].data = data;
  update();
}

void CMyXTPTabControl::SetItemCaption(int index, const QString& caption) {
  if (index < 0 || index >= GetItemCount()) return;
  Item& item = m_items[index];
  if (item.caption == caption) return;
  item.caption = caption;
  UpdateItemArea(item.rect);
}

void CMyXTPTabControl::SetCurSel(int index) {
  // An index out of range clears the selection. The owner is not told; this changes only what is
  // shown.
  m_selected = index >= 0 && index < GetItemCount() ? index : -1;
  update();
}

int CMyXTPTabControl::HitTest(QPoint point) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].rect.PtInRect(zui::Point::fromQPoint(point))) return i;
  return -1;
}

QString CMyXTPTabControl::TooltipAt(QPoint point) const {
  const int item = HitTest(point);
  if (item < 0) return {};
  const Item& it = m_items[item];
  const zui::Point p = zui::Point::fromQPoint(point);
  // The buttons lie inside the tab's rectangle, so they are tested before the tab's own tooltip is
  // given.
  if ((it.data & kClosable) && CMyAppearanceSet::CloseButtonRect(it.rect).PtInRect(p))
    return zui::FormatText(zui::loadString(IDS_CLOSE_TAB), it.caption);
  if ((it.data & kDeletable) && m_paintManager.Appearance().m_showDelete &&
      CMyAppearanceSet::DeleteButtonRect(it.rect).PtInRect(p))
    return zui::FormatText(zui::loadString(IDS_DELETE_FOLDER), it.caption);
  return it.tooltip;
}

// ----- painting -----

void CMyXTPTabControl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  zui::Dc dc(painter);
  m_paintManager.Draw(dc, *this, event->rect().adjusted(-kItemSpill, -kItemSpill, kItemSpill, kItemSpill));
  // Painted last, so the drop marker lies over the tabs.
  if (!m_marker.IsRectEmpty()) dc.FillSolidRect(m_marker, 0x000000);
}

void CMyXTPTabControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_navigate) m_navigate->Reposition(zui::Rect(0, 0, width() - 15, height()));
}

// ----- mouse -----

void CMyXTPTabControl::UpdateHover(QPoint point) {
  // The old item's bits go first, or two tabs could show a hot button. The upper bound is checked
  // because the item may have been removed since the last move.
  if (m_hot >= 0 && m_hot < GetItemCount()) m_items[m_hot].data &= ~(kHotClose | kHotDelete);
  m_hot = HitTest(point);
  if (m_hot >= 0) {
    Item& it = m_items[m_hot];
    const zui::Point p = zui::Point::fromQPoint(point);
    if ((it.data & kClosable) && CMyAppearanceSet::CloseButtonRect(it.rect).PtInRect(p)) it.data |= kHotClose;
    if ((it.data & kDeletable) && m_paintManager.Appearance().m_showDelete &&
        CMyAppearanceSet::DeleteButtonRect(it.rect).PtInRect(p))
      it.data |= kHotDelete;
  }
  update();
}

void CMyXTPTabControl::ItemClick(int item) {
  if (item < 0 || item >= GetItemCount()) return;
  // Taken before the owner is called, because the calls below can rebuild the strip and the index
  // may then mean another tab or none.
  const CTabLocation location = Location(item);
  const int flags = m_items[item].data;
  if (flags & kHotDelete) {
    if (m_owner->QueryDeleteTab(location)) {
      m_owner->MsgCloseTab(location, true);
    } else if (item < GetItemCount()) {
      m_items[item].data &= ~kHotDelete;
      update();
    }
    return;
  }
  if (flags & kHotClose) {
    m_owner->MsgCloseTab(location, false);
    return;
  }
  if (item == m_selected) return; // the main window is already the active one
  // A false from the owner leaves the selecting to this control; with true the owner has dealt
  // with it.
  if (!m_owner->MsgItemClick(location)) SetCurSel(item);
  m_owner->MsgOnSize();
}

void CMyXTPTabControl::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    if (m_drag.active) EndDrag(false);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (m_navigate && m_navigate->GetRect().PtInRect(zui::Point::fromQPoint(pos))) {
    m_navigate->Click();
    return;
  }
  m_owner->SetBusy(true);
  // Brings the hot bits up to date for exactly this point, since ItemClick and the drag test below
  // rely on them.
  UpdateHover(pos);
  const int item = HitTest(pos);
  m_owner->SetBusy(false);
  if (item < 0) return;
  const bool onButton = m_items[item].data & (kHotClose | kHotDelete);
  if (m_allowReorder && !onButton) {
    int lastVisible = -1;
    m_owner->GetItemRects(lastVisible);
    if (item != lastVisible) { // the pinned last tab is never dragged
      // The click is only held back here: EndDrag carries it out on release if the tab was not
      // moved. A press on a button or on the last visible tab acts at once.
      m_drag = Drag{true, false, item, -1, lastVisible, pos};
      return;
    }
  }
  ItemClick(item);
}

void CMyXTPTabControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (!m_drag.active) {
    UpdateHover(pos);
    return;
  }
  // Small jitters stay a click: a shift of (1, 1) has length 2 and is ignored, (2, 1) has 3 and
  // starts the drag. Once started, coming back near the start does not undo it.
  if (!m_drag.moved && (pos - m_drag.start).manhattanLength() < 3) return;
  m_drag.moved = true;
  const int target = DropTargetAt(pos);
  if (target == m_drag.target) return;
  m_drag.target = target;
  m_marker = zui::Rect();
  if (target >= 0) {
    const zui::Rect r = m_items[target].rect;
    // The marker shows the side on which the tab will land: dragged from 1 to 3 it stands at the
    // right edge of tab 3, dragged from 3 to 1 at the left edge of tab 1.
    const int x = target > m_drag.item ? r.right - 1 : r.left;
    m_marker = zui::Rect(x, r.top + 4, x + 1, r.bottom - 1);
  }
  update();
}

int CMyXTPTabControl::DropTargetAt(QPoint point) const {
  const int item = HitTest(point);
  // Tabs from the last visible one onwards take no drop, so that one keeps its place; a negative
  // lastVisible means no such limit.
  return item >= 0 && (m_drag.lastVisible < 0 || item < m_drag.lastVisible) ? item : -1;
}

void CMyXTPTabControl::EndDrag(bool apply) {
  const Drag drag = m_drag;
  // The state is cleared before the owner is called, since moving or clicking may rebuild the
  // items. A release on the dragged tab itself or beside all targets counts as a click on it.
  m_drag = Drag{};
  m_marker = zui::Rect();
  update();
  if (!apply) return;
  if (drag.moved && drag.target >= 0 && drag.target != drag.item) m_owner->MoveGroup(drag.item, drag.target);
  else ItemClick(drag.item);
}

void CMyXTPTabControl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton && m_drag.active) {
    EndDrag(true);
    return;
  }
  if (event->button() != Qt::RightButton) return;
  const int item = HitTest(pos);
  if (item < 0) return;
  // A tab that stands for a menu group answers the right button like the left one; the others get
  // the context menu if the owner has one for them.
  if (m_owner->IsMenuGroupItem(Location(item))) {
    ItemClick(item);
    return;
  }
  if (m_owner->HasTabMenu(Location(item))) ShowContextMenu(item, mapToGlobal(pos));
}

void CMyXTPTabControl::mouseDoubleClickEvent(QMouseEvent* event) {
  const int item = HitTest(event->position().toPoint());
  // Only a tab its strip lets be renamed gets the edit.
  if (item >= 0 && event->button() == Qt::LeftButton && m_owner->CanRename(item)) StartRename(item);
}

void CMyXTPTabControl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && m_drag.active) {
    EndDrag(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

void CMyXTPTabControl::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (m_hot >= 0 && m_hot < GetItemCount()) m_items[m_hot].data &= ~(kHotClose | kHotDelete);
  m_hot = -1;
  update();
}

bool CMyXTPTabControl::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TooltipAt(help->pos());
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return QWidget::event(event);
}

// ----- context menu and renaming -----

void CMyXTPTabControl::ShowContextMenu(int item, QPoint globalPos) {
  QMenu menu;
  const QString newText = m_owner->GetNewTabText(item);
  QAction* add = menu.addAction(newText.isEmpty() ? zui::loadString(IDS_NEW) : newText);
  add->setData(static_cast<int>(ID_TAB_NEW));
  add->setEnabled(m_owner->CanAddTab(item));
  menu.addSeparator();
  QAction* rename = menu.addAction(zui::loadString(IDS_RENAME));
  rename->setData(static_cast<int>(ID_TAB_RENAME));
  rename->setEnabled(m_owner->CanRename(item));
  // Kept in a member because DeleteAllItems sets it to -1 if the strip is rebuilt while the menu
  // is open; StartRename then does nothing.
  m_contextItem = item;
  const UINT chosen = TrackPopup(menu, globalPos);
  if (chosen == ID_TAB_NEW) m_owner->RequestNewTab(m_contextItem);
  else if (chosen == ID_TAB_RENAME && m_owner->CanRename(m_contextItem)) StartRename(m_contextItem);
}

void CMyXTPTabControl::StartRename(int item) {
  if (item < 0 || item >= GetItemCount()) return;
  zui::Rect r = m_items[item].rect;
  // Leaves the tab's border visible around the edit: a tab from (100, 0) to (200, 25) gets an edit
  // from (105, 3) to (197, 24).
  r.DeflateRect(4, 2);
  r.OffsetRect(1, 1);
  delete m_renameEdit.data();
  auto* edit = new CMyXTEdit(this);
  edit->setProperty("controlId", kRenameEditId);
  edit->setMaxLength(m_renameMaxLength);
  edit->setFont(m_paintManager.NormalFont());
  edit->setGeometry(r.toQRect());
  const QString title = m_owner->GetTabTitle(item);
  // The owner's title comes before the caption on show. The text chosen is kept as the measure for
  // whether anything was changed.
  edit->m_startText = title.isEmpty() ? m_items[item].caption : title;
  edit->setText(edit->m_startText);
  m_renameEdit = edit;
  m_renamingItem = item;
  edit->show();
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  m_owner->SetBusy(true);
}

void CMyXTPTabControl::FinishRename() {
  CMyXTEdit* edit = m_renameEdit;
  // The message can arrive after the edit has gone or a second time for the same renaming; then
  // there is nothing to finish.
  if (!edit || m_renamingItem < 0) return;
  const QString text = edit->text();
  if (text == edit->m_startText) {
    // deleteLater instead of delete lets events already under way for the edit finish first.
    m_renameEdit = nullptr;
    edit->deleteLater();
  } else if (text.isEmpty()) {
    zui::messageBox(this, zui::loadString(IDS_EMPTY_TAB_NAME), {}, MB_OK);
    // The box took the focus from the edit, whose focus-out asked to end the
    // renaming again; the edit stays open for another name.
    zui::purgeAppMessages(zui::windowId(this), TAB_MSG_ENDRENAME, TAB_MSG_ENDRENAME);
    edit->setText(edit->m_startText);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  } else {
    // Both members are cleared before RenameTab, so whatever the owner sets off finds no renaming
    // in progress; the index lives on in the local copy.
    m_renameEdit = nullptr;
    edit->hide();
    edit->deleteLater();
    const int item = m_renamingItem;
    m_renamingItem = -1;
    m_owner->RenameTab(Location(item), text, item);
    zui::postAppMessage(m_owner->GetHwnd(), TAB_MSG_REFRESH);
  }
  // After an empty name the edit is still there and the index has to stay with it for the next
  // attempt.
  if (!m_renameEdit) m_renamingItem = -1;
  m_owner->SetBusy(false);
}

LRESULT CMyXTPTabControl::onAppMessage(zui::AppMessage& message) {
  if (message.message == TAB_MSG_ENDRENAME) {
    FinishRename();
    return 1;
  }
  return 0;
}

// ----- drop target for dragged program windows -----

namespace {
// The dragged window, in the drag format every program window's drag carries
// (the hit list's rows among them); 0 for data of another process, which
// names no window of ours.
HWND SourceOf(const QMimeData* data) {
  if (!data) return 0;
  return DroppedWindowId(data->data(ZavInternHwndFormat()), QCoreApplication::applicationPid());
}
} // namespace

void CMyXTPTabControl::dragEnterEvent(QDragEnterEvent* event) {
  const HWND source = SourceOf(event->mimeData());
  if (!source) return event->ignore();
  BYTE answer = 0;
  // Has to be sent, not posted: the source writes its answer into a local variable. Left at 0, the
  // drag is refused.
  zui::sendAppMessage(source, TAB_MSG_QUERYDRAG, static_cast<WPARAM>(m_dropFlag), reinterpret_cast<LPARAM>(&answer));
  if (!answer) return event->ignore();
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CMyXTPTabControl::dragMoveEvent(QDragMoveEvent* event) {
  const int item = HitTest(event->position().toPoint());
  // With m_dropFlag at 0 only tabs of type 5 accept the window; with any other value each tab
  // does.
  const bool takes = item >= 0 && (m_dropFlag != 0 || m_owner->IsSetOfType(item, 5));
  if (!takes) return event->ignore();
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CMyXTPTabControl::dropEvent(QDropEvent* event) {
  // The source is told of no effect: the dragged window does the work itself
  // when the tab hands the drop to it.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  const int item = HitTest(event->position().toPoint());
  const HWND source = SourceOf(event->mimeData());
  if (item < 0 || !source) return;
  // The dropped window may go with the answer: the window is brought forward first.
  BringDropTargetToFront(this);
  m_owner->DropOnTab(item, source);
}
