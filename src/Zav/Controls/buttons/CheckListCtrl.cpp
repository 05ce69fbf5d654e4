/*
 * Holds each item's check as a state number in the item's data, from which the delegate paints.
 * The mouse handlers move that number between plain, hot and pushed through SetLook, remember the
 * rows in m_hotItem and m_pushedItem, and toggle on release; the space key toggles through
 * SetCheck. Toggles by the user end in Notify, while calls such as SetCheck and SetCheckable
 * change the item silently. Selection by mouse and by SelectOnly first asks CanSelect.
 */
#include "Controls/buttons/CheckListCtrl.h"

#include "Controls/buttons/CheckImages.h"
#include "Controls/common/ControlMessages.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

// Draws an item: its check image, then its text in the colours of its state.
class CCheckListDelegate : public QStyledItemDelegate {
 public:
  explicit CCheckListDelegate(CCheckListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    zui::Dc dc(*painter);
    dc.SelectFont(option.font);
    const int state = index.data(CCheckListCtrl::StateImageRole).toInt();
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = m_list->hasFocus();
    // Only a fixed unchecked item (4) is greyed; a fixed checked one (8) falls under the first
    // test and keeps the checked colour.
    COLORREF text = state >= 5 ? m_list->m_checkedText : state == 4 ? RGB(0xAA, 0xAA, 0xAA) : m_list->m_uncheckedText;
    COLORREF back = zui::GetSysColor(zui::COLOR_WINDOW);
    if (selected && focused) {
      back = m_list->m_selFocusBk;
      text = m_list->m_selFocusText;
    } else if (selected) {
      // A selected item in a list without focus keeps the window background and differs only in
      // its text colour.
      text = m_list->m_selNoFocusText;
    }
    const zui::Rect r = zui::Rect::fromQRect(option.rect);
    dc.FillSolidRect(r, back);
    int x = r.left;
    if (const CImageList* images = m_list->m_images.get(); images && state > 0) {
      const int side = images->GetImageSize().cy;
      // States count from 1 and images from 0, so state 5 draws image 4. With a side of 16 the
      // text starts 20 pixels from the left, the same border that OnCheckRegion uses.
      images->Draw(dc, state - 1, x + 2, r.top + (r.Height() - side) / 2);
      x += side + 4;
    }
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(index.data(Qt::DisplayRole).toString(), zui::Rect(x, r.top, r.right, r.bottom),
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (option.state & QStyle::State_HasFocus) dc.DrawFocusRect(r);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_list->m_images) size.setHeight(std::max(size.height(), m_list->m_images->GetImageSize().cy + 2));
    return size;
  }

 private:
  CCheckListCtrl* m_list;
};

CCheckListCtrl::CCheckListCtrl(QWidget* parent, int minImageSize)
    : QListWidget(parent), m_minImageSize(minImageSize) {
  m_selFocusText = zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT);
  m_selFocusBk = zui::GetSysColor(zui::COLOR_HIGHLIGHT);
  m_selNoFocusText = zui::GetSysColor(zui::COLOR_BTNTEXT);
  m_uncheckedText = m_checkedText = zui::GetSysColor(zui::COLOR_WINDOWTEXT);
  setItemDelegate(new CCheckListDelegate(this)); // owned by this list
  InitControl();
}

void CCheckListCtrl::InitControl() {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, move events would come only while a button is held, and items would get no
  // hot look.
  setMouseTracking(true);
  setUniformItemSizes(true);
  m_images = GetCheckImageList(this, false, 0, m_minImageSize);
}

int CCheckListCtrl::InsertItem(int index, const QString& text, CItemData* data, bool checked) {
  auto item = std::make_unique<QListWidgetItem>(text);
  item->setData(StateImageRole, checked ? 5 : 1);
  // The record's pointer is stored as a number and never deleted here; it must outlive the item,
  // since CanSelect dereferences it.
  item->setData(ItemDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  // An index out of range is moved to the nearest end: 99 in a list of three becomes 3, and that
  // is returned.
  index = std::clamp(index, 0, count());
  insertItem(index, item.release()); // the list owns its items
  return index;
}

QString CCheckListCtrl::GetItemText(int i) const { return item(i) ? item(i)->text() : QString(); }

CItemData* CCheckListCtrl::GetItemData(int i) const {
  return item(i) ? reinterpret_cast<CItemData*>(item(i)->data(ItemDataRole).value<quintptr>()) : nullptr;
}

// A row that does not exist gives 0, which counts as neither checked nor fixed.
int CCheckListCtrl::GetStateImage(int i) const { return item(i) ? item(i)->data(StateImageRole).toInt() : 0; }

void CCheckListCtrl::SetStateImage(int i, int state) {
  if (item(i)) item(i)->setData(StateImageRole, state);
}

int CCheckListCtrl::GetSelectedItem() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

bool CCheckListCtrl::IsFixed(int i) const {
  const int state = GetStateImage(i);
  return state == 4 || state == 8;
}

// Sets the plain look, so a hot or pushed look is lost. Fixed items keep their check, also when -1
// addresses all rows.
void CCheckListCtrl::SetCheck(int i, bool checked) {
  if (i == -1) {
    for (int k = 0; k < count(); ++k) SetCheck(k, checked);
    return;
  }
  if (!item(i) || IsFixed(i)) return;
  SetStateImage(i, checked ? 5 : 1);
}

bool CCheckListCtrl::GetCheck(int i) const { return GetStateImage(i) > 4; }
bool CCheckListCtrl::IsCheckable(int i) const { return !IsFixed(i); }

// Changes fixed items too, unlike SetCheck, and keeps the check: 7 becomes 8 when fixed, and 8
// becomes 5 when released.
void CCheckListCtrl::SetCheckable(int i, bool checkable) {
  if (!item(i)) return;
  const bool checked = GetStateImage(i) >= 5;
  SetStateImage(i, checked ? (checkable ? 5 : 8) : (checkable ? 1 : 4));
}

// Returns 0 for unchecked, 1 for checked and 2 for a mixture; an empty list gives 0. States 1, 5,
// 5 return 2.
int CCheckListCtrl::GetCheckStateAll(bool ignoreFixed) const {
  if (count() == 0) return 0;
  const bool first = GetCheck(0);
  for (int i = 1; i < count(); ++i) {
    if (ignoreFixed && IsFixed(i)) continue;
    if (GetCheck(i) != first) return 2;
  }
  return first ? 1 : 0;
}

int CCheckListCtrl::FindItemByText(const QString& text) const {
  for (int i = 0; i < count(); ++i)
    if (item(i)->text() == text) return i;
  return -1;
}

int CCheckListCtrl::MoveItem(int from, int to) {
  // Only the first column's text, the item data, the check and the state move along.
  std::unique_ptr<QListWidgetItem> moved(takeItem(from));
  if (!moved) return -1;
  // The target counts rows after the removal: moving row 2 to 3 puts the item behind the one that
  // was row 3.
  insertItem(to, moved.release());
  return to;
}

int CCheckListCtrl::MoveItemUp(int i) {
  if (i <= 0) return i;
  if (i >= count()) return -1;
  const int moved = MoveItem(i, i - 1);
  // Taking the item out of the list disturbs the selection, so it is set again at the new row.
  SelectOnly(moved);
  return moved;
}

int CCheckListCtrl::MoveItemDown(int i) {
  if (i < 0 || i >= count() - 1) return i;
  const int moved = MoveItem(i, i + 1);
  SelectOnly(moved);
  return moved;
}

// With the guard on, an item needs a record that is enabled; one inserted without data cannot be
// selected.
bool CCheckListCtrl::CanSelect(int i) const {
  if (!m_selectionGuard) return true;
  const CItemData* data = GetItemData(i);
  return data && data->IsEnabled();
}

QItemSelectionModel::SelectionFlags CCheckListCtrl::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  if (index.isValid() && !CanSelect(index.row())) return QItemSelectionModel::NoUpdate;
  return QListWidget::selectionCommand(index, event);
}

// An item that may not be selected still becomes the current one, and the selection stays as it
// was.
void CCheckListCtrl::SelectOnly(int i) {
  if (!item(i)) return;
  if (CanSelect(i)) setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
  else setCurrentRow(i, QItemSelectionModel::NoUpdate);
}

// Sets i to the row under the point even when the result is false, or to -1 outside the rows; the
// callers rely on both.
bool CCheckListCtrl::OnCheckRegion(QPoint point, int& i) const {
  const QModelIndex index = indexAt(point);
  i = index.isValid() ? index.row() : -1;
  if (i < 0) return false;
  if (m_wholeRowToggles) return true;
  const int side = m_images ? m_images->GetImageSize().cx : 0;
  return point.x() < visualRect(index).left() + side + 4;
}

// Adds the look to the plain state of the current check: pushed gives 3 for an unchecked item and
// 7 for a checked one.
void CCheckListCtrl::SetLook(int i, int offset) {
  if (!item(i) || IsFixed(i)) return;
  SetStateImage(i, (GetCheck(i) ? 5 : 1) + offset);
}

// A set m_notificationWParam replaces the control id and check value, so the parent must then read
// the check from the list. The row goes in the last argument, -1 for all.
void CCheckListCtrl::Notify(int i, bool checked) {
  const WPARAM w = m_notificationWParam ? m_notificationWParam
                                        : MakeWParam(static_cast<unsigned>(property("controlId").toInt()), checked ? 1 : 0);
  if (parentWidget()) zui::sendAppMessage(parentWidget(), WM_CHECKLIST_CHANGED, w, i);
}

void CCheckListCtrl::mousePressEvent(QMouseEvent* event) {
  int i = -1;
  m_pressPoint = event->position().toPoint();
  // A press on the check area only shows the pushed look; the toggle waits for the release. It
  // returns before m_dragItem is set, so reordering starts only beside the check area, and not at
  // all while m_wholeRowToggles is on.
  if (event->button() == Qt::LeftButton && OnCheckRegion(m_pressPoint, i)) {
    if (IsFixed(i)) return;
    setFocus(Qt::MouseFocusReason);
    SelectOnly(i);
    SetLook(i, 2);
    m_pushedItem = i;
    return;
  }
  m_dragItem = event->button() == Qt::LeftButton && i >= 0 ? i : indexAt(m_pressPoint).row();
  QListWidget::mousePressEvent(event);
}

void CCheckListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // The release that ends a drag must not toggle the item under the mouse.
  if (m_dragging) {
    m_dragging = false;
    m_dragItem = -1;
    QListWidget::mouseReleaseEvent(event);
    return;
  }
  m_dragItem = -1;
  int i = -1;
  if (event->button() == Qt::LeftButton && OnCheckRegion(event->position().toPoint(), i)) {
    if (!IsFixed(i)) {
      // Toggles only if press and release hit the same item. The mouse is still over it, so it
      // takes the hot look of its new state: 5 to 7 on the press, then 2.
      const bool same = i == m_pushedItem;
      const bool checked = GetCheck(i);
      if (same) {
        SetStateImage(i, checked ? 2 : 6);
        Notify(i, !checked);
      } else {
        SetStateImage(i, checked ? 6 : 2);
      }
      if (same) m_hotItem = i;
    }
  } else {
    QListWidget::mouseReleaseEvent(event);
  }
  // An item pressed but released over another row or outside the rows goes back to plain, its
  // check unchanged.
  if (m_pushedItem >= 0 && m_pushedItem != i) SetLook(m_pushedItem, 0);
  m_pushedItem = -1;
}

void CCheckListCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && m_dragReordering && m_dragItem >= 0 && m_pushedItem < 0 &&
      (m_dragging || (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())) {
    m_dragging = true;
    // The item moves one row at a time until it reaches the row under the mouse: from 1 to 4 by
    // way of 2 and 3. Outside the rows the target is -1 and nothing moves.
    const int target = indexAt(point).row();
    while (target >= 0 && m_dragItem != target) m_dragItem = MoveItem(m_dragItem, m_dragItem + (target > m_dragItem ? 1 : -1));
    return;
  }
  int i = -1;
  const bool onCheck = OnCheckRegion(point, i) && !IsFixed(i);
  if (onCheck && i != m_hotItem) {
    if (m_hotItem >= 0) SetLook(m_hotItem, m_hotItem == m_pushedItem ? 1 : 0);
    // While one item is held down, others stay plain under the mouse; coming back to the held item
    // shows it pushed again.
    SetLook(i, i == m_pushedItem ? 2 : m_pushedItem >= 0 ? 0 : 1);
    m_hotItem = i;
  } else if (!onCheck && m_hotItem >= 0) {
    SetLook(m_hotItem, m_hotItem == m_pushedItem ? 1 : 0);
    m_hotItem = -1;
  }
  if (!(i >= 0 && i != m_hotItem)) QListWidget::mouseMoveEvent(event);
}

void CCheckListCtrl::leaveEvent(QEvent* event) {
  if (m_hotItem >= 0) SetLook(m_hotItem, m_hotItem == m_pushedItem ? 2 : 0);
  m_hotItem = -1;
  QListWidget::leaveEvent(event);
}

// Qt sends a double click in place of the second press. Without the forwarding no item would be
// pushed, and the second release would not toggle.
void CCheckListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  int i = -1;
  if (OnCheckRegion(event->position().toPoint(), i) && IsFixed(i)) return;
  // A double click on a check acts as a second press.
  mousePressEvent(event);
}

void CCheckListCtrl::keyPressEvent(QKeyEvent* event) {
  const int selected = GetSelectedItem();
  switch (event->key()) {
    case Qt::Key_Space:
      // With nothing selected, space checks all items that are not fixed and reports row -1 once.
      if (selected < 0) {
        SetCheck(-1, true);
        Notify(-1, true);
      } else if (!IsFixed(selected)) {
        SetCheck(selected, !GetCheck(selected));
        Notify(selected, GetCheck(selected));
      }
      return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int step = event->key() == Qt::Key_Down ? 1 : -1;
      if (selected < 0 && step < 0) return;
      // Steps over fixed items: with row 1 selected and row 2 fixed, Down goes to row 3. Without a
      // selection Down starts at row 0. If no item is left in that direction, the selection stays.
      for (int i = selected < 0 ? 0 : selected + step; i >= 0 && i < count(); i += step)
        if (!IsFixed(i)) {
          SelectOnly(i);
          scrollToItem(item(i));
          return;
        }
      return;
    }
    default: QListWidget::keyPressEvent(event);
  }
}

void CCheckListCtrl::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  // Gives the keys a row to start from when the list gets the focus with nothing selected.
  if (GetSelectedItem() < 0 && count() > 0) SelectOnly(0);
}

void CCheckListCtrl::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  doItemsLayout();
}
