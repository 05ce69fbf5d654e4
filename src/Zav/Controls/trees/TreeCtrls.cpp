/*
 * Paints and drives trees whose items carry one state number for both check and look. States run
 * in groups of four, 1-4 unchecked, 5-8 checked and 9-12 mixed; inside a group the order is plain,
 * hot, pressed and not changeable. The item's roles hold this number and the address of its
 * CItemData, and TreeDelegate paints from them. Mouse and key handlers set the new state first and
 * then call Notify, which the tri-state tree sends to its parent widget and the expand-button tree
 * turns into opening or closing the item.
 */
#include "Controls/trees/TreeCtrls.h"

#include "Controls/buttons/CheckImages.h"
#include "Controls/pictures/ControlBitmaps.h"
#include "Controls/common/ControlMessages.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/Strings.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr UINT IDS_IN_TOTAL = 343;

// Draws the state image in front of an item, then its icon and text in the
// tree's colours.
class TreeDelegate : public QStyledItemDelegate {
 public:
  explicit TreeDelegate(CSelectionColorTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    HTREEITEM item = m_tree->itemFromIndex(index);
    zui::Dc dc(*painter);
    dc.SelectFont(option.font);
    const zui::Rect r = zui::Rect::fromQRect(option.rect);
    const bool selected = option.state & QStyle::State_Selected;
    COLORREF text = m_tree->ItemTextColor(item);
    COLORREF back = zui::GetSysColor(zui::COLOR_WINDOW);
    // Selection wins over hovering, and its background shows whether the tree has the focus. A
    // hover colour of CLR_NONE switches the hover look off.
    if (selected) {
      text = m_tree->m_selText;
      back = m_tree->hasFocus() ? m_tree->m_selFocusBk : m_tree->m_selNoFocusBk;
    } else if ((option.state & QStyle::State_MouseOver) && m_tree->m_hoverBk != CLR_NONE) {
      text = m_tree->m_selText;
      back = m_tree->m_hoverBk;
    }
    dc.FillSolidRect(r, back);
    int x = r.left;
    const int state = index.data(CSelectionColorTreeCtrl::StateImageRole).toInt();
    if (const CImageList* images = m_tree->m_stateImages.get()) {
      const int side = images->GetImageSize().cx;
      // State 0 draws no image, yet the room for it is kept so that the texts of all items line
      // up.
      if (state > 0) images->Draw(dc, state, x, r.top + (r.Height() - images->GetImageSize().cy) / 2);
      x += side + 2;
    }
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
      icon.paint(painter, QRect(x, r.top + (r.Height() - 16) / 2, 16, 16));
      x += 18;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text);
    dc.DrawText(index.data(Qt::DisplayRole).toString(), zui::Rect(x, r.top, r.right, r.bottom),
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Reserves the same image width plus 2 that paint uses up; the two have to change together.
    if (m_tree->m_stateImages) {
      size.rwidth() += m_tree->m_stateImages->GetImageSize().cx + 2;
      size.setHeight(std::max(size.height(), m_tree->m_stateImages->GetImageSize().cy + 2));
    }
    return size;
  }

 private:
  CSelectionColorTreeCtrl* m_tree;
};

// Maps a state to its check and a check back to the plain state of its group: state 7 gives check
// 1, and check 1 gives state 5. A state of 0 counts as unchecked.
int CheckOf(int state) { return state <= 4 ? 0 : state <= 8 ? 1 : 2; }
int PlainOf(int check) { return check == 0 ? 1 : check == 1 ? 5 : 9; }

} // namespace

// ---- selection colours and expanded paths ----------------------------------------

CSelectionColorTreeCtrl::CSelectionColorTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_selText = zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT);
  m_selFocusBk = zui::GetSysColor(zui::COLOR_HIGHLIGHT);
  m_selNoFocusBk = zui::GetSysColor(zui::COLOR_BTNFACE);
  setItemDelegate(new TreeDelegate(this)); // owned by this tree
}

HTREEITEM CSelectionColorTreeCtrl::InsertItem(const QString& text, HTREEITEM parent, CItemData* data) {
  auto item = std::make_unique<QTreeWidgetItem>(QStringList{text});
  // The item holds only the address as a number, so the CItemData must live as long as the item is
  // asked for it.
  item->setData(0, ItemDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  item->setData(0, StateImageRole, m_stateImages ? 1 : 0);
  HTREEITEM raw = item.release(); // the tree owns its items
  if (parent) parent->addChild(raw);
  else addTopLevelItem(raw);
  return raw;
}

CItemData* CSelectionColorTreeCtrl::GetItemData(HTREEITEM item) const {
  return item ? reinterpret_cast<CItemData*>(item->data(0, ItemDataRole).value<quintptr>()) : nullptr;
}

int CSelectionColorTreeCtrl::GetStateImage(HTREEITEM item) const { return item ? item->data(0, StateImageRole).toInt() : 0; }

void CSelectionColorTreeCtrl::SetStateImage(HTREEITEM item, int state) {
  if (item) item->setData(0, StateImageRole, state);
}

bool CSelectionColorTreeCtrl::Expand(HTREEITEM item, int code) {
  if (!item) return false;
  // A toggle opens a closed item; any other code than TVE_EXPAND closes it.
  const bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !item->isExpanded());
  item->setExpanded(expand);
  return true;
}

COLORREF CSelectionColorTreeCtrl::ItemTextColor(HTREEITEM) const { return zui::GetSysColor(zui::COLOR_WINDOWTEXT); }

// Tests an item before its children, and without a parent begins at the top level. Of several
// equal texts the first in this order is returned.
HTREEITEM CSelectionColorTreeCtrl::FindChildByText(const QString& text, HTREEITEM parent, bool recursive) const {
  const int n = parent ? parent->childCount() : topLevelItemCount();
  for (int i = 0; i < n; ++i) {
    HTREEITEM child = parent ? parent->child(i) : topLevelItem(i);
    if (child->text(0) == text) return child;
    if (recursive)
      if (HTREEITEM found = FindChildByText(text, child, true)) return found;
  }
  return nullptr;
}

// Searches below an item before testing the item itself, so if two share the same data the deeper
// one is found. A null pointer matches the first item that has no data.
HTREEITEM CSelectionColorTreeCtrl::FindItemByData(const void* data, HTREEITEM start) const {
  const int n = start ? start->childCount() : topLevelItemCount();
  for (int i = 0; i < n; ++i) {
    HTREEITEM child = start ? start->child(i) : topLevelItem(i);
    if (HTREEITEM found = FindItemByData(data, child)) return found;
    if (GetItemData(child) == data) return child;
  }
  return nullptr;
}

void CSelectionColorTreeCtrl::GetExpandedPaths(QStringList& paths) {
  paths.clear();
  // The walk begins at the first top-level item.
  if (topLevelItemCount() > 0) CollectExpandedPaths(QString(), topLevelItem(0), paths);
}

void CSelectionColorTreeCtrl::CollectExpandedPaths(const QString& prefix, HTREEITEM item, QStringList& paths) {
  // A closed item ends its branch, so open items hidden below it are not recorded. Open A with
  // open B inside gives "\A" and "\A\B", the parent first.
  if (!item || !item->isExpanded()) return;
  const QString path = prefix + QLatin1Char('\\') + KeyText(item);
  paths.push_back(path);
  for (int i = 0; i < item->childCount(); ++i) CollectExpandedPaths(path, item->child(i), paths);
}

void CSelectionColorTreeCtrl::RestoreExpandedPaths(const QStringList& paths) {
  for (const QString& path : paths) ExpandPath(path, nullptr);
}

// Opens one step and passes the rest on: "\A\B" opens A, then looks for B among its children. When
// a step is not found the search stops quietly, and the items opened so far stay open.
void CSelectionColorTreeCtrl::ExpandPath(const QString& source, HTREEITEM parent) {
  QString path = source;
  while (path.startsWith(u'\\')) path.remove(0, 1);
  while (path.endsWith(u'\\')) path.chop(1);
  if (path.isEmpty()) return;
  const qsizetype split = path.indexOf(u'\\');
  const QString step = split < 0 ? path : path.left(split);
  const int n = parent ? parent->childCount() : topLevelItemCount();
  for (int i = 0; i < n; ++i) {
    HTREEITEM child = parent ? parent->child(i) : topLevelItem(i);
    if (KeyText(child) != step) continue;
    Expand(child, TVE_EXPAND);
    if (split >= 0) ExpandPath(path.mid(split + 1), child);
    // Only the first sibling with this key is followed.
    return;
  }
}

// ---- state images as check boxes -------------------------------------------------

CStateImageTreeCtrl::CStateImageTreeCtrl(QWidget* parent) : CSelectionColorTreeCtrl(parent) {}

int CStateImageTreeCtrl::GetCheck(HTREEITEM item) const { return CheckOf(GetStateImage(item)); }
// A mixed item is neither checked nor unchecked for these two tests.
bool CStateImageTreeCtrl::IsChecked(HTREEITEM item) const {
  const int s = GetStateImage(item);
  return s >= 5 && s <= 8;
}
bool CStateImageTreeCtrl::IsUnchecked(HTREEITEM item) const { return GetStateImage(item) <= 4; }
bool CStateImageTreeCtrl::IsChangeable(HTREEITEM item) const {
  const int s = GetStateImage(item);
  return s != 4 && s != 8 && s != 12;
}

// Writes the plain state of the group, which also ends a hot or pressed look. Items that CanCheck
// refuses keep their state.
void CStateImageTreeCtrl::SetCheck(HTREEITEM item, int value) {
  if (item && CanCheck(item)) SetStateImage(item, PlainOf(value));
}

// The item is handed back even when the answer is false, and is null where no item lies. The
// region begins at the left of the item's rectangle, where the delegate draws the state image.
bool CStateImageTreeCtrl::OnCheckRegion(QPoint point, HTREEITEM& item) const {
  item = itemAt(point);
  if (!item) return false;
  const QRect r = visualItemRect(item);
  if (m_wholeRowToggles) return true;
  const int side = m_stateImages ? m_stateImages->GetImageSize().cx : 0;
  return point.x() >= r.left() && point.x() < r.left() + side;
}

// Changes the look and keeps the check: state 7 with offset 1 becomes 5 + 1 = 6.
void CStateImageTreeCtrl::SetLook(HTREEITEM item, int offset) {
  if (item) SetStateImage(item, PlainOf(GetCheck(item)) + offset);
}

void CStateImageTreeCtrl::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  HTREEITEM item = nullptr;
  if (event->button() == Qt::LeftButton && OnCheckRegion(event->position().toPoint(), item)) {
    if (IsChangeable(item) && CanCheck(item)) {
      SetLook(item, 2);
      m_pushedItem = item;
    }
    // The base class does not see a press on the check region, so it does not select the item;
    // this holds for items that cannot be changed too.
    return;
  }
  if (event->button() == Qt::RightButton) {
    QTreeWidget::mousePressEvent(event);
    if (HTREEITEM under = itemAt(event->position().toPoint())) setCurrentItem(under);
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void CStateImageTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  HTREEITEM item = nullptr;
  if (event->button() == Qt::LeftButton && OnCheckRegion(event->position().toPoint(), item)) {
    if (IsChangeable(item) && CanCheck(item)) {
      const bool same = item == m_pushedItem;
      const int check = GetCheck(item);
      // A release on the pressed item flips it, and a mixed one becomes unchecked; on another item
      // the check stays and only the hot look is set. Pressed state 3 goes to 6 on the same item,
      // while an item in state 5 released over from elsewhere goes to 6 with its check unchanged.
      const int next = check == 0 ? (same ? 6 : 2) : check == 1 ? (same ? 2 : 6) : (same ? 2 : 10);
      SetStateImage(item, next);
      if (same) Notify(item, WM_CHECKSTATE_CHANGED);
    }
  } else {
    QTreeWidget::mouseReleaseEvent(event);
  }
  // Runs for a release anywhere, so the pressed item ends in its plain look, for example 6 back to
  // 5.
  if (m_pushedItem) SetLook(m_pushedItem, 0);
  m_pushedItem = nullptr;
}

void CStateImageTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
  HTREEITEM item = nullptr;
  // The order matters: the last two tests run only once OnCheckRegion has found an item.
  const bool onCheck = OnCheckRegion(event->position().toPoint(), item) && IsChangeable(item) && CanCheck(item);
  if (m_hotItem && (!onCheck || item != m_hotItem)) {
    // While the button is held, the pressed item drops to the hot look when the mouse leaves it
    // and looks pressed again on return. Other items stay plain during that time.
    SetLook(m_hotItem, m_hotItem == m_pushedItem ? 1 : 0);
    m_hotItem = nullptr;
  }
  if (onCheck && item != m_hotItem) {
    SetLook(item, item == m_pushedItem ? 2 : m_pushedItem ? 0 : 1);
    m_hotItem = item;
  }
  QTreeWidget::mouseMoveEvent(event);
}

void CStateImageTreeCtrl::leaveEvent(QEvent* event) {
  // An item still pressed keeps the pressed look when the mouse leaves the tree; the release
  // resets it.
  if (m_hotItem) SetLook(m_hotItem, m_hotItem == m_pushedItem ? 2 : 0);
  m_hotItem = nullptr;
  viewport()->update();
  QTreeWidget::leaveEvent(event);
}

void CStateImageTreeCtrl::keyPressEvent(QKeyEvent* event) {
  HTREEITEM item = currentItem();
  if (event->key() == Qt::Key_Space && item) {
    if (IsChangeable(item) && CanCheck(item)) {
      // Space checks an unchecked item and clears a checked or mixed one. The state is written
      // before Notify, which reads the new check from it.
      SetStateImage(item, GetCheck(item) == 0 ? 5 : 1);
      Notify(item, WM_CHECKSTATE_CHANGED);
    }
    return;
  }
  if (event->key() == Qt::Key_Delete && item) {
    // Nothing is removed here; the request is only passed on through Notify.
    if (IsChangeable(item) && CanCheck(item) && CanDelete(item)) Notify(item, WM_CHECKITEM_DELETE);
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// ---- tri-state tree --------------------------------------------------------------

CTristateTreeCtrl::CTristateTreeCtrl(QWidget* parent, bool checkBoxes) : CStateImageTreeCtrl(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The order fixes the numbers for SetItemImage: 0 closed folder, 1 open folder, 2 item. AddImage
  // skips a null image, which would move the later ones down.
  for (UINT id : {IDI_TREE_FOLDER_CLOSED, IDI_TREE_FOLDER_OPEN, IDI_TREE_ITEM}) m_icons.AddImage(ControlBitmap(id));
  if (checkBoxes) m_stateImages = GetCheckImageList(this, true, 1, 0);
}

void CTristateTreeCtrl::SetItemImage(HTREEITEM item, int image) {
  if (item) item->setIcon(0, QIcon(QPixmap::fromImage(m_icons.GetImage(image))));
}

void CTristateTreeCtrl::Notify(HTREEITEM item, UINT message) {
  QWidget* target = parentWidget();
  // A tree without a parent widget sends nothing.
  if (!target) return;
  const unsigned id = static_cast<unsigned>(property("controlId").toInt());
  // A check change carries the control id and new check in wParam and the item in lParam; a delete
  // request carries the id alone and the item's CItemData.
  if (message == WM_CHECKSTATE_CHANGED)
    zui::sendAppMessage(target, message, MakeWParam(id, static_cast<unsigned>(GetCheck(item))), reinterpret_cast<LPARAM>(item));
  else if (message == WM_CHECKITEM_DELETE)
    zui::sendAppMessage(target, message, id, reinterpret_cast<LPARAM>(GetItemData(item)));
}

bool CTristateTreeCtrl::CanCheck(HTREEITEM item) const {
  const CItemData* data = GetItemData(item);
  // An item without data cannot be checked, so neither mouse nor keyboard changes it.
  return data && data->IsEnabled();
}

bool CTristateTreeCtrl::CanDelete(HTREEITEM item) const {
  const CItemData* data = GetItemData(item);
  return data && (data->GetFlags() & CItemData::kFlagDeletable);
}

void CTristateTreeCtrl::SetCheckRecursive(HTREEITEM item, int value) {
  if (!item) return;
  SetCheck(item, value);
  if (CItemData* data = GetItemData(item)) {
    // A disabled item always records 0. SetCheck refuses such an item, so state 4 is written
    // directly. Its children are still visited with the original value.
    data->SetCheck(data->IsEnabled() ? value : 0);
    if (!data->IsEnabled()) SetStateImage(item, 4);
  }
  for (int i = 0; i < item->childCount(); ++i) SetCheckRecursive(item->child(i), value);
}

namespace {
// The start item and its following siblings.
std::vector<HTREEITEM> SiblingsFrom(QTreeWidget* tree, HTREEITEM start) {
  std::vector<HTREEITEM> out;
  if (!start) return out;
  HTREEITEM parent = start->parent();
  const int n = parent ? parent->childCount() : tree->topLevelItemCount();
  const int first = parent ? parent->indexOfChild(start) : tree->indexOfTopLevelItem(start);
  for (int i = first; i < n; ++i) out.push_back(parent ? parent->child(i) : tree->topLevelItem(i));
  return out;
}
// An item counts as contained in itself.
bool Contains(HTREEITEM root, HTREEITEM item) {
  for (HTREEITEM p = item; p; p = p->parent())
    if (p == root) return true;
  return false;
}
} // namespace

void CTristateTreeCtrl::SetCheckFromItem(HTREEITEM start, int value) {
  for (HTREEITEM item : SiblingsFrom(this, start)) SetCheckRecursive(item, value);
}

// Judges the item together with all its siblings: every check equal gives that check, and the
// first difference gives 2, mixed.
int CTristateTreeCtrl::GetGroupState(HTREEITEM item) const {
  if (!item) return 0;
  HTREEITEM parent = item->parent();
  const int n = parent ? parent->childCount() : topLevelItemCount();
  int state = -1;
  for (int i = 0; i < n; ++i) {
    const int c = GetCheck(parent ? parent->child(i) : topLevelItem(i));
    if (state < 0) state = c;
    else if (state != c) return 2;
  }
  return std::max(state, 0);
}

// Does nothing, and leaves state as it was, unless changed lies in the branch of start or of a
// later sibling.
void CTristateTreeCtrl::PropagateToParents(HTREEITEM start, HTREEITEM changed, int& state) {
  for (HTREEITEM root : SiblingsFrom(this, start)) {
    if (!Contains(root, changed)) continue;
    // The group state of one level becomes the check of the parent above it. With one of two
    // leaves checked the state is 2, so the parent turns mixed, and every ancestor above it does
    // too. At the end state holds the value of the top level.
    state = GetGroupState(changed);
    for (HTREEITEM ancestor = changed->parent(); ancestor; ancestor = ancestor->parent()) {
      SetCheck(ancestor, state);
      if (CItemData* data = GetItemData(ancestor)) data->SetCheck(state);
      state = GetGroupState(ancestor);
    }
    return;
  }
}

// Works from the leaves up and tells whether a leaf in the branch can still be checked. A branch
// without one is disabled as a whole, its parent included.
bool CTristateTreeCtrl::DisableLeaves(HTREEITEM item) {
  bool any = false;
  if (item->childCount() == 0) {
    any = CanCheck(item);
  } else {
    // The call stands before "|| any" on purpose: the other way round, the first checkable branch
    // would keep the later ones from being visited.
    for (int i = 0; i < item->childCount(); ++i) any = DisableLeaves(item->child(i)) || any;
  }
  if (!any) {
    if (CItemData* data = GetItemData(item)) data->SetEnabled(false);
    SetStateImage(item, 4);
  }
  return any;
}

void CTristateTreeCtrl::DisableUncheckable(HTREEITEM start) {
  for (HTREEITEM item : SiblingsFrom(this, start)) DisableLeaves(item);
}

void CTristateTreeCtrl::CollectCheckedTexts(HTREEITEM start, QStringList& texts, const QString& excluded) const {
  for (HTREEITEM item : SiblingsFrom(const_cast<CTristateTreeCtrl*>(this), start)) {
    const CItemData* data = GetItemData(item);
    const QString text = data ? data->GetText() : item->text(0);
    // An excluded text drops the whole branch, not just the item.
    if (!excluded.isEmpty() && text == excluded) continue;
    const int check = GetCheck(item);
    if (check == 1) texts.push_back(text);
    // A mixed item adds no text of its own but is searched for checked items below. Passing the
    // first child covers all its siblings, and unchecked branches are not entered.
    if ((check == 1 || check == 2) && item->childCount() > 0) CollectCheckedTexts(item->child(0), texts, excluded);
  }
}

// Takes the item and everything below it, parents first, whatever their checks are.
void CTristateTreeCtrl::CollectAllTexts(HTREEITEM item, QStringList& texts) const {
  if (!item) return;
  const CItemData* data = GetItemData(item);
  texts.push_back(data ? data->GetText() : item->text(0));
  for (int i = 0; i < item->childCount(); ++i) CollectAllTexts(item->child(i), texts);
}

// Goes through each branch in full before the next sibling; found is written only when the result
// is true.
bool CTristateTreeCtrl::FindItemByText(HTREEITEM start, const QString& text, HTREEITEM& found) const {
  for (HTREEITEM item : SiblingsFrom(const_cast<CTristateTreeCtrl*>(this), start)) {
    const CItemData* data = GetItemData(item);
    if ((data ? data->GetText() : item->text(0)) == text) {
      found = item;
      return true;
    }
    if (item->childCount() > 0 && FindItemByText(item->child(0), text, found)) return true;
  }
  return false;
}

HTREEITEM CTristateTreeCtrl::InsertFixedItem(const QString& text, HTREEITEM parent, HTREEITEM after) {
  auto item = std::make_unique<QTreeWidgetItem>(QStringList{text});
  // State 8 shows a check mark that cannot be changed. No CItemData is stored, so CanCheck refuses
  // the item as well.
  item->setData(0, StateImageRole, 8);
  HTREEITEM raw = item.release(); // the tree owns its items
  // The item goes right behind after, or to the end when after is null. An after that is not among
  // these siblings gives -1 + 1 = 0, the front.
  if (parent) parent->insertChild(after ? parent->indexOfChild(after) + 1 : parent->childCount(), raw);
  else insertTopLevelItem(after ? indexOfTopLevelItem(after) + 1 : topLevelItemCount(), raw);
  Expand(parent, TVE_COLLAPSE);
  return raw;
}

// A left click anywhere in a row toggles its check, so the base class does not get that click.
CExpertTreeCtrl::CExpertTreeCtrl(QWidget* parent) : CTristateTreeCtrl(parent) { m_wholeRowToggles = true; }

COLORREF CExpertTreeCtrl::ItemTextColor(HTREEITEM item) const {
  const CItemData* data = GetItemData(item);
  return !data || data->IsEnabled() ? RGB(0, 0, 0) : RGB(0xAA, 0xAA, 0xAA);
}

// ---- expand buttons --------------------------------------------------------------

CExpandButtonTreeCtrl::CExpandButtonTreeCtrl(QWidget* parent) : CStateImageTreeCtrl(parent) {
  const QImage strip = ControlBitmap(IDB_EXPAND_BUTTONS);
  // The strip holds nine images side by side: image 0 is not drawn by the delegate, 1-4 belong to
  // closed items and 5-8 to open ones. A strip 144 wide gives images of 16.
  auto images = std::make_shared<CImageList>(strip.width() / 9, strip.height());
  images->Add(strip, RGB(255, 0, 255));
  m_stateImages = images;
}

bool CExpandButtonTreeCtrl::Expand(HTREEITEM item, int code) {
  const bool result = CStateImageTreeCtrl::Expand(item, code);
  // The button takes its state from the code passed in, in the plain look.
  SetStateImage(item, code == TVE_EXPAND ? 5 : 1);
  return result;
}

void CExpandButtonTreeCtrl::Notify(HTREEITEM item, UINT message) {
  if (message != WM_CHECKSTATE_CHANGED) return;
  const int s = GetStateImage(item);
  // The handlers have already flipped the state, so a checked one asks for opening. A click on a
  // closed item goes 1, 3, 6 and then 5 once Expand has set the plain look.
  Expand(item, s >= 5 && s <= 8 ? TVE_EXPAND : TVE_COLLAPSE);
}

void CExpandButtonTreeCtrl::SetMetaDescription(HTREEITEM item, const QString& description) {
  if (item) item->setData(0, MetaDescriptionRole, description);
}

// An item that was never given a description is known by its own text; one given an empty
// description is known by the text of IDS_IN_TOTAL.
QString CExpandButtonTreeCtrl::KeyText(HTREEITEM item) const {
  const QVariant description = item->data(0, MetaDescriptionRole);
  if (!description.isValid()) return item->text(0);
  const QString text = description.toString();
  return text.isEmpty() ? zui::loadString(IDS_IN_TOTAL) : text;
}

COLORREF CItemColorTreeCtrl::ItemTextColor(HTREEITEM item) const {
  // The system colour stands unless the parent writes another one through the pointer. The pointer
  // leads to a local variable, so the receiver may use it only during the call.
  COLORREF colour = zui::GetSysColor(zui::COLOR_WINDOWTEXT);
  if (QWidget* parent = parentWidget())
    zui::sendAppMessage(parent, WM_GET_ITEM_TEXTCOLOR, static_cast<WPARAM>(item->data(0, ItemDataRole).value<quintptr>()),
                        reinterpret_cast<LPARAM>(&colour));
  return colour;
}
