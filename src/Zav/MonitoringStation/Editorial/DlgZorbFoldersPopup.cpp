/*
 * Shows the recent folders above the folder tree and turns clicks, keys and drops on either into
 * one callback, onFolderSelected, with a folder index. Load numbers its requests and passes them
 * to the loader; the answer returns through onAppMessage, which accepts the latest number, fills
 * the tree and then calls onLoaded. The drag code shares m_lastDrag, the last point acted on:
 * DragMoveAt records it, and both timers work from it while the pointer rests. m_hover points at a
 * tree item, so a load clears it before the tree is filled anew.
 */
#include "MonitoringStation/Editorial/DlgZorbFoldersPopup.h"

#include "CommandBars/DockingDropTarget.h"
#include "CommandBars/DroppedWindowData.h"
#include "Controls/buttons/Buttons.h"
#include "Controls/edits/SmallWidgets.h"
#include "MonitoringStation/StationJobs.h"
#include "uikit/Strings.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

namespace {
constexpr UINT IDS_FOLDER_TREE = 1783, IDS_REFRESH = 21405;
constexpr int kDragSlack = 2;     // moves within this many pixels change nothing
constexpr int kDropRaise = 10;    // a drop on the list chooses the entry this far above
constexpr int kTipBelow = 30;
constexpr int kListRole = Qt::UserRole + 1; // a recent entry's folder index
constexpr int kRefreshImage = 16;           // the refresh picture's side in its 24-pixel button

// The window of a drag of this program, the only kind the popup takes; 0 for any other.
HWND OwnDragSource(const QMimeData* data) {
  return data && data->hasFormat(ZavInternHwndFormat())
             ? DroppedWindowId(data->data(ZavInternHwndFormat()), QCoreApplication::applicationPid())
             : 0;
}
bool OwnDrag(const QMimeData* data) { return OwnDragSource(data) != 0; }
} // namespace

CDlgZorbFoldersPopup::CDlgZorbFoldersPopup(QWidget* owner, ZorbFolderLoader loader)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint), m_loader(std::move(loader)), m_recent(new CExListBox(this)),
      m_refresh(new CZavButton(this)), m_label(new QLabel(zui::loadString(IDS_FOLDER_TREE), this)),
      m_folders(new CDlgZorbFolders(this)) {
  setObjectName(QStringLiteral("zorbFoldersPopup"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAcceptDrops(true);
  resize(kDefaultWidth, kDefaultHeight);
  m_recent->setObjectName(QStringLiteral("zorbRecentFolders"));
  // The list orders its entries by their text, so a row number says nothing about the folder; each
  // entry carries its folder index under kListRole instead.
  m_recent->setSortingEnabled(true);
  m_recent->installEventFilter(this);
  m_refresh->setObjectName(QStringLiteral("zorbRefresh"));
  // The button draws its own face: the picture goes in as its image (a
  // push button's icon it would not show), the sign where the style has none.
  const QImage reload = style()->standardIcon(QStyle::SP_BrowserReload).pixmap(kRefreshImage, kRefreshImage).toImage();
  if (reload.isNull())
    m_refresh->setText(QStringLiteral("\u21BB"));
  else
    m_refresh->SetImage(reload, 1, true);
  m_refresh->SetToolTipText(zui::loadString(IDS_REFRESH));
  m_refresh->setFlat(true);
  connect(m_refresh, &QPushButton::clicked, this, [this] {
    Load(true);
    // Load disables the button while an answer is awaited, so the focus is given to the tree.
    m_folders->Tree()->setFocus();
  });
  connect(m_recent, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    ChooseRecent(m_recent->row(item), true);
  });
  m_expandTimer.setSingleShot(true);
  m_expandTimer.setInterval(kAutoExpandMs);
  connect(&m_expandTimer, &QTimer::timeout, this, [this] { OnAutoExpand(); });
  m_scrollTimer.setInterval(kAutoScrollMs);
  connect(&m_scrollTimer, &QTimer::timeout, this, [this] { OnAutoScroll(); });
  // Qt holds back the resize event of a hidden widget until it is shown. This direct call places
  // the children now, so their sizes can be used before that; the null event skips the base class.
  resizeEvent(nullptr);
}

bool CDlgZorbFoldersPopup::Load(bool refresh) {
  if (!m_loader) return false;
  // The number goes up before the request is made, so an answer to an earlier request no longer
  // matches, whichever of the two arrives first.
  ++m_generation;
  m_loading = m_loader(zui::windowId(this), WM_ZORBFOLDERS_LOADED, m_generation, refresh);
  m_refresh->setEnabled(!m_loading);
  return m_loading;
}

LRESULT CDlgZorbFoldersPopup::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_ZORBFOLDER_SELECTED) {
    // The pane's own choice: the popup stays open.
    if (onFolderSelected) onFolderSelected(static_cast<int>(message.wParam));
    return 1;
  }
  if (message.message != WM_ZORBFOLDERS_LOADED) return 0;
  StationResult<ZorbFolderList>* result = CurrentResult<ZorbFolderList>(message, m_generation);
  if (!result) return 1; // overtaken by a later load
  m_loading = false;
  m_refresh->setEnabled(true);
  m_loadError = result->error;
  // Without a signed-in station the kept tree stays as it was.
  if (!result->Failed() && result->value.connected) {
    // The items go with the old tree.
    m_hover = nullptr;
    m_expandTimer.stop();
    m_folders->SetFolders(std::move(result->value.folders));
  }
  // Also called after a failed load or one without a signed-in station, so the receiver has to
  // look at LoadError and cannot count on a new tree.
  if (onLoaded) onLoaded();
  return 1;
}

// Needs a loaded tree: without one, every id comes back as unknown. The stored indices belong to
// the tree kept at this moment, so the list has to be filled again after a load has replaced it.
std::vector<QString> CDlgZorbFoldersPopup::SetRecent(const std::vector<QString>& ids) {
  std::vector<QString> unknown;
  m_recent->clear();
  int widest = 0;
  const QFontMetrics metrics(m_recent->font());
  for (const QString& id : ids) {
    int found = -1;
    // Folder answers null one past the last index, which ends the loop. The search covers the
    // whole kept tree, including folders the filter hides, and the first folder with the id wins.
    for (int i = 0; const ZorbFolderEntry* folder = m_folders->Folder(i); ++i)
      if (folder->id == id) {
        found = i;
        break;
      }
    if (found < 0) {
      unknown.push_back(id);
      continue;
    }
    auto* item = new QListWidgetItem(m_folders->Folder(found)->path);
    item->setData(kListRole, found);
    m_recent->addItem(item);
    widest = std::max(widest, metrics.horizontalAdvance(item->text()));
  }
  // A path wider than the list scrolls sideways by its width and a character.
  m_recent->setHorizontalScrollBarPolicy(widest + metrics.averageCharWidth() > m_recent->viewport()->width()
                                             ? Qt::ScrollBarAsNeeded
                                             : Qt::ScrollBarAlwaysOff);
  return unknown;
}

void CDlgZorbFoldersPopup::ChooseRecent(int row, bool hide) {
  QListWidgetItem* item = m_recent->item(row);
  if (!item) return;
  // The index is read out first: the callback below may refill the list, which would delete the
  // item. Hiding also comes before the callback, so the popup is already gone when the owner acts.
  const int index = item->data(kListRole).toInt();
  if (hide) this->hide();
  if (onFolderSelected) onFolderSelected(index);
}

// At the default 261 x 514 the button sits at x 234, y 103 and ends 3 pixels short of the right
// edge and of the tree at 130. The label's bottom is at 127, and the tree gets 514 - 130 = 384
// pixels. A popup lower than 130 gives the tree height 0, not a negative one.
void CDlgZorbFoldersPopup::resizeEvent(QResizeEvent* event) {
  if (event) QFrame::resizeEvent(event);
  const int w = width();
  m_recent->setGeometry(0, 0, w, kListHeight);
  m_refresh->setGeometry(w - 27, kListHeight + 3, 24, 24);
  m_label->adjustSize();
  m_label->move(3, kTreeTop - 3 - m_label->height());
  m_folders->setGeometry(0, kTreeTop, w, std::max(0, height() - kTreeTop));
}

bool CDlgZorbFoldersPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_recent && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the list chooses its entry and the popup stays.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_recent->currentRow() >= 0) {
      ChooseRecent(m_recent->currentRow(), false);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

// ---- the drag over the popup ----

void CDlgZorbFoldersPopup::dragEnterEvent(QDragEnterEvent* event) {
  if (!OwnDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // Marks that there is no earlier point, so the slack test in DragMoveAt cannot swallow the first
  // move of a new drag.
  m_lastDrag = {-1, -1};
  m_scrollTimer.start();
}

void CDlgZorbFoldersPopup::dragMoveEvent(QDragMoveEvent* event) {
  if (!OwnDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  DragMoveAt(mapToGlobal(event->position().toPoint()));
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CDlgZorbFoldersPopup::dragLeaveEvent(QDragLeaveEvent* event) {
  DragLeft();
  QFrame::dragLeaveEvent(event);
}

void CDlgZorbFoldersPopup::dropEvent(QDropEvent* event) {
  // Accepting with IgnoreAction reports neither a copy nor a move to the drag's source. The hits
  // are handed over through the folder choice below instead.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  m_scrollTimer.stop();
  if (const HWND source = OwnDragSource(event->mimeData())) DropAt(mapToGlobal(event->position().toPoint()), source);
}

void CDlgZorbFoldersPopup::DragMoveAt(const QPoint& global) {
  // The distance is measured from the last point acted on, not from the last event, so a slow
  // drift still adds up: from x 100, moves to 101 and 102 are skipped and 103 counts.
  if (m_lastDrag.x() >= 0 && std::abs(global.x() - m_lastDrag.x()) <= kDragSlack &&
      std::abs(global.y() - m_lastDrag.y()) <= kDragSlack)
    return;
  m_lastDrag = global;
  CItemColorTreeCtrl* tree = m_folders->Tree();
  const QPoint inTree = tree->viewport()->mapFromGlobal(global);
  if (tree->viewport()->rect().contains(inTree)) {
    if (QTreeWidgetItem* item = tree->itemAt(inTree)) {
      // The folder under the pointer becomes the caret item, and that is what DropAt later chooses
      // for a drop on the tree.
      tree->setCurrentItem(item);
      if (!item->isExpanded() && item->childCount() > 0) {
        // The timer starts when the hovered folder changes. Restarting it on each move within the
        // same row would keep putting the opening off.
        if (item != m_hover) m_expandTimer.start();
        m_hover = item;
      }
    }
  }
  const QPoint inList = m_recent->viewport()->mapFromGlobal(global);
  if (m_recent->viewport()->rect().contains(inList)) {
    if (QListWidgetItem* item = m_recent->itemAt(inList)) m_recent->setCurrentItem(item);
  }
  UpdateTip(global);
}

// Shows the full path of the recent entry under the pointer if it is wider than the list, and
// hides the tip otherwise. A path of 300 pixels in a list 255 wide gets one, a path of 200 does
// not.
void CDlgZorbFoldersPopup::UpdateTip(const QPoint& global) {
  const QPoint inList = m_recent->viewport()->mapFromGlobal(global);
  const QString text = m_recent->viewport()->rect().contains(inList) ? m_recent->GetTextAtPoint(inList.x(), inList.y())
                                                                     : QString();
  const int clientWidth = m_recent->viewport()->width();
  if (!text.isEmpty() && QFontMetrics(m_recent->font()).horizontalAdvance(text) > clientWidth)
    QToolTip::showText(QPoint(global.x() - clientWidth, global.y() + kTipBelow), text, m_recent);
  else QToolTip::hideText();
}

void CDlgZorbFoldersPopup::DragLeft() {
  QToolTip::hideText();
  m_scrollTimer.stop();
}

// The two halves end differently: a choice in the tree comes back as WM_ZORBFOLDER_SELECTED and
// leaves the popup open, while one in the recent list hides it. The rollback restores the former
// source on every return, so DropSource holds the window just for the length of the callback.
bool CDlgZorbFoldersPopup::DropAt(const QPoint& global, HWND source) {
  // The choice below runs the owner's hand-over at once, which asks for the source.
  const QScopedValueRollback<HWND> dropping(m_dropSource, source);
  QToolTip::hideText();
  m_scrollTimer.stop();
  m_expandTimer.stop();
  if (m_folders->rect().contains(m_folders->mapFromGlobal(global))) return m_folders->ChooseSelected();
  // With rows 18 pixels high in an unscrolled list, a drop at y 25 is looked up at y 15 and takes
  // the first entry, not the second. The test below uses the real drop point, so the shift does
  // not change which half was hit.
  const QPoint inList = m_recent->viewport()->mapFromGlobal(global) - QPoint(0, kDropRaise);
  if (m_recent->rect().contains(m_recent->mapFromGlobal(global))) {
    if (QListWidgetItem* item = m_recent->itemAt(inList)) {
      ChooseRecent(m_recent->row(item), true);
      return true;
    }
  }
  return false;
}

void CDlgZorbFoldersPopup::OnAutoExpand() {
  m_expandTimer.stop();
  CItemColorTreeCtrl* tree = m_folders->Tree();
  // The item is looked up again because the pointer may have moved on, or the tree may have
  // scrolled beneath it, since the timer started. The folder opens only if it is still the one
  // hovered over.
  QTreeWidgetItem* item = tree->itemAt(tree->viewport()->mapFromGlobal(m_lastDrag));
  if (item && item == m_hover) {
    item->setExpanded(true);
    tree->setCurrentItem(item);
  }
  if (item) m_hover = nullptr;
}

// Works from the recorded point, since a resting pointer need not bring new drag events; at 50 ms
// a tick that makes up to 20 single steps a second.
void CDlgZorbFoldersPopup::OnAutoScroll() {
  CItemColorTreeCtrl* tree = m_folders->Tree();
  const int y = tree->viewport()->mapFromGlobal(m_lastDrag).y();
  const int h = tree->viewport()->height();
  QScrollBar* bar = tree->verticalScrollBar();
  // With a viewport 384 high a sixth is 64: y 0 to 63 scrolls up and y above 320 scrolls down. A
  // negative y, as over the recent list, scrolls nothing.
  if (y >= 0 && y < h / 6) bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (y > 5 * h / 6) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}
