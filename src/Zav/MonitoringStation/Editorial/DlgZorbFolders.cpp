/*
 * Turns the middleware's folder objects into one flat list in tree order and shows that list as a
 * tree that can be filtered. ReadZorbFolders does the server part and touches no widget;
 * SetFolders takes its entries, and Search rebuilds the visible items from them. A folder's index
 * in the kept list ties the parts together: the items carry it as data, the colour request names
 * it, and a choice sends it to the parent. Search deletes the items and makes new ones, so code
 * that outlives a search should hold an index, not an item pointer.
 */
#include "MonitoringStation/Editorial/DlgZorbFolders.h"

#include "Controls/common/ControlMessages.h"
#include "Send/SendText.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavZorbFolder.h"
#include "platform/com/Com.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

using zav::com::Check;

constexpr COLORREF kReadOnlyText = RGB(160, 160, 160);
// A tree deeper than any real one is cut rather than followed without end.
constexpr int kMaxDepth = 64;

// Appends the folders in preorder: an entry goes in before its own children, so a parent's index
// is smaller than theirs. For a folder A with a child B, followed by C, out gets A (parent -1), B
// (parent 0) and C (parent -1). An index, unlike a reference, stays good when the vector grows
// during the recursion.
void ReadChildren(IZavZorbFolder* folder, int parent, int depth, std::vector<ZorbFolderEntry>& out) {
  LONG children = 0;
  Check(folder->get_m_NrOfChildFolders(&children));
  for (LONG i = 0; i < children; ++i) {
    CComPtr<IZavZorbFolder> child;
    // A success code other than S_OK, or a null child, leaves out that folder with everything
    // below it; its siblings are still read.
    if (Check(folder->get_m_ChildFolder(i, &child)) != S_OK || !child) continue;
    ZorbFolderEntry entry;
    CComBSTR id, name, path;
    LONG readOnly = 0;
    Check(child->get_m_Id(&id));
    Check(child->get_m_Name(&name));
    Check(child->get_m_Path(1, &path));
    Check(child->get_m_ReadOnly(&readOnly));
    entry.id = sendtext::FromBstr(id);
    entry.name = sendtext::FromBstr(name);
    entry.path = sendtext::FromBstr(path);
    entry.readOnly = readOnly != 0;
    entry.parent = parent;
    const int index = static_cast<int>(out.size());
    out.push_back(std::move(entry));
    // The top level has depth 0, so folders at depth 64 are still listed but no longer opened.
    if (depth < kMaxDepth) ReadChildren(child, index, depth + 1, out);
  }
}

} // namespace

ZorbFolderList ReadZorbFolders(IZavNevoConnection* connection, bool refresh) {
  ZorbFolderList list;
  if (!connection) return list;
  ConnectionState state{};
  Check(connection->get_m_State(&state));
  if (state == 0) return list;
  CComPtr<IZavZorbFolder> root;
  Check(connection->GetZorbFolders(refresh ? 1 : 0, &root));
  // From here on an empty list means an empty tree, which may replace the kept one; with false
  // there was nothing to read from.
  list.connected = true;
  if (root) ReadChildren(root, -1, 0, list.folders);
  return list;
}

CDlgZorbFolders::CDlgZorbFolders(QWidget* parent) : QWidget(parent), m_view(new CItemColorTreeCtrl(this)) {
  setObjectName(QStringLiteral("zorbFolders"));
  m_view->setObjectName(QStringLiteral("zorbFolderTree"));
  m_view->setHeaderHidden(true);
  m_view->setRootIsDecorated(true);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->installEventFilter(this);
  // Keys arrive at the tree and mouse presses at its viewport, so the filter has to sit on both.
  m_view->viewport()->installEventFilter(this);
  // Qt delivers the second press of a double click as MouseButtonDblClick, which does not clear
  // the flag in eventFilter. A branch toggled by the first click therefore still counts when the
  // double click is judged.
  connect(m_view, &QTreeWidget::itemExpanded, this, [this] { m_expanded = true; });
  connect(m_view, &QTreeWidget::itemCollapsed, this, [this] { m_expanded = true; });
  connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this] {
    // The tree opens or closes a branch in the same double click, before or
    // after this signal: the decision waits for the end of the event.
    QTimer::singleShot(0, this, [this] {
      if (!m_expanded) ChooseSelected();
    });
  });
}

void CDlgZorbFolders::SetFolders(std::vector<ZorbFolderEntry> folders) {
  m_tree.emplace(std::move(folders));
  Search(m_filter);
}

bool CDlgZorbFolders::Search(const QString& filter) {
  if (!m_tree) return false;
  m_filter = filter;
  std::vector<char> shown;
  const bool any = m_tree->Filter(filter, shown);
  m_view->setUpdatesEnabled(false);
  m_view->clear();
  // shown has one flag per folder index. Insert goes down through shown parents, so a match deep
  // in the tree appears only if Filter has marked its ancestors too.
  for (int top : m_tree->TopLevel())
    if (shown[static_cast<std::size_t>(top)]) Insert(top, nullptr, shown);
  m_view->setUpdatesEnabled(true);
  // Filling the tree opened every branch: no click has happened since.
  m_expanded = false;
  return any;
}

void CDlgZorbFolders::Insert(int index, HTREEITEM parent, const std::vector<char>& shown) {
  const ZorbFolderEntry& folder = m_tree->Folders()[static_cast<std::size_t>(index)];
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_view);
  item->setText(0, folder.name);
  item->setData(0, CSelectionColorTreeCtrl::ItemDataRole, QVariant::fromValue<quintptr>(static_cast<quintptr>(index)));
  // A writable folder opens its picture while selected; a read-only one keeps the closed one.
  QIcon icon;
  icon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
  icon.addPixmap(style()->standardPixmap(folder.readOnly ? QStyle::SP_DirClosedIcon : QStyle::SP_DirOpenIcon),
                 QIcon::Selected);
  item->setIcon(0, icon);
  for (int child : m_tree->Children(index))
    if (shown[static_cast<std::size_t>(child)]) Insert(child, item, shown);
  item->setExpanded(true);
}

// Takes any int, so a result of IndexOf can be passed on unchecked: -1 gives null. The pointer
// leads into the kept list and is void after the next SetFolders.
const ZorbFolderEntry* CDlgZorbFolders::Folder(int index) const {
  if (!m_tree || index < 0 || index >= static_cast<int>(m_tree->Folders().size())) return nullptr;
  return &m_tree->Folders()[static_cast<std::size_t>(index)];
}

int CDlgZorbFolders::IndexOf(HTREEITEM item) {
  if (!item) return -1;
  const QVariant data = item->data(0, CSelectionColorTreeCtrl::ItemDataRole);
  // An item without the data has to give -1: converting the invalid value would give 0, which is
  // the first folder.
  return data.isValid() ? static_cast<int>(data.value<quintptr>()) : -1;
}

int CDlgZorbFolders::GetSelectedFolder() const {
  const int index = IndexOf(m_view->currentItem());
  return Folder(index) ? index : -1;
}

QString CDlgZorbFolders::GetSelectedFolderPath() const {
  const ZorbFolderEntry* folder = Folder(GetSelectedFolder());
  return folder ? folder->path : QString();
}

HTREEITEM CDlgZorbFolders::ItemOf(int index) const {
  for (QTreeWidgetItemIterator it(m_view); *it; ++it)
    if (IndexOf(*it) == index) return *it;
  return nullptr;
}

// Looks through the shown items, so a folder hidden by the filter counts as unknown.
void CDlgZorbFolders::SelectFolderId(const QString& id) {
  if (!m_tree) return;
  for (QTreeWidgetItemIterator it(m_view); *it; ++it) {
    const ZorbFolderEntry* folder = Folder(IndexOf(*it));
    if (folder && folder->id == id) {
      m_view->setCurrentItem(*it);
      m_view->scrollToItem(*it, QAbstractItemView::PositionAtTop);
      return;
    }
  }
}

int CDlgZorbFolders::GetContentOverflow() const {
  int items = 0;
  for (QTreeWidgetItemIterator it(m_view); *it; ++it) ++items;
  // The first item's height stands for every row, and rows inside collapsed branches count too.
  // With 20 items of 18 pixels in a view 300 high the result is 360 - 300 = 60; an empty tree
  // gives minus the view's height.
  const int itemHeight = items > 0 ? m_view->visualItemRect(m_view->topLevelItem(0)).height() : 0;
  return items * std::max(itemHeight, 1) - m_view->viewport()->height();
}

// True means that a folder was current, not that a parent took it. Read-only folders are reported
// like the others.
bool CDlgZorbFolders::ChooseSelected() {
  const int index = GetSelectedFolder();
  if (index < 0) return false;
  if (QWidget* parent = parentWidget()) zui::sendAppMessage(parent, WM_ZORBFOLDER_SELECTED, static_cast<WPARAM>(index));
  return true;
}

LRESULT CDlgZorbFolders::onAppMessage(zui::AppMessage& message) {
  // lParam is the address of the colour to paint with. It is overwritten for a read-only folder
  // and left alone for others; the answer is 1 either way.
  if (message.message != WM_GET_ITEM_TEXTCOLOR || !message.lParam) return 0;
  const ZorbFolderEntry* folder = Folder(static_cast<int>(message.wParam));
  if (folder && folder->readOnly) *reinterpret_cast<COLORREF*>(message.lParam) = kReadOnlyText;
  return 1;
}

void CDlgZorbFolders::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_view->setGeometry(0, 0, width(), height());
}

void CDlgZorbFolders::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ChooseSelected();
    event->accept();
    return;
  }
  // The key landed on the pane itself; moving the focus lets the next ones reach the tree.
  m_view->setFocus();
  QWidget::keyPressEvent(event);
}

bool CDlgZorbFolders::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter chooses before the tree's own handling sees it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // The key is used up here even when no folder is current, so the tree does not act on it a
      // second time.
      ChooseSelected();
      return true;
    }
  }
  // A press starts a new click: what it opens or closes counts for the double click after it.
  if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) m_expanded = false;
  return QWidget::eventFilter(watched, event);
}
