/*
 * Shows the statistics of a search as a tree of branches and opens a clicked branch as a search of
 * its own. SetSuche determines the root search and starts a read; a worker counts the root's
 * branches and posts the number, and OnStatisticsRead then sets the pane's state and has Refresh
 * build the tree. A user's click does not move the selection: OnSelChanging refuses it and queues
 * Back or OpenBranch instead. A record shared by all statistics panes carries the scroll position
 * and the open items over to the tree built for the opened branch.
 */
#include "SearchPanes/DlgStatistics.h"

#include "SearchPanes/StatisticsTexts.h"
#include "SearchPanes/SucheRefs.h"
#include "app/bridges/SearchThreadWork.h"
#include "Document/ZavDoc.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameServices.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Commands.h"
#include "uikit/WaitCursor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <utility>

namespace {
constexpr UINT kCmdBack = 129; // the view's Back
// Item data under this role is the bare address of the item's search; the reference that keeps it
// valid is in m_itemSearches.
constexpr int kSearchRole = Qt::UserRole + 90;
constexpr int kOptionExpandedLevels = 64;
constexpr int kStatisticsMinWidth = 100, kStatisticsMinHeight = 20;
const QString kHeightPane = QStringLiteral("StatisticFrame");
const QString kHeightValue = QStringLiteral("Height");

// A null search and a failed call both give 0, so callers only test for a count above zero.
// StartRead calls this from its worker, so it must not touch the pane.
LONG BranchCount(IZavSuche* search) {
  LONG count = 0;
  if (!search || FAILED(search->get_m_NrOfStatistikBranches(&count))) return 0;
  return count;
}

// The top of a branch's statistics: the search whose tree holds it.
CComPtr<IZavSuche> StatisticsTop(IZavSuche* search) {
  CComPtr<IZavSuche> top(search);
  // The climb ends at the first search without a parent, or after 64 steps, so a chain that loops
  // cannot hang the pane. A search without a parent is its own top.
  for (int guard = 0; top && guard < 64; ++guard) {
    CComPtr<IZavSuche> parent;
    if (FAILED(top->get_m_ParentStatistik(&parent)) || !parent) break;
    top = parent;
  }
  return top;
}
} // namespace

QItemSelectionModel::SelectionFlags CStatisticsTree::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
  // Changes the pane makes itself come without an event.
  if (!event || !onSelChanging || onSelChanging(itemFromIndex(index))) return CExpandButtonTreeCtrl::selectionCommand(index, event);
  // The refused item is not selected and the old selection stays.
  return QItemSelectionModel::NoUpdate;
}

// Empty space and the current item need no question, and without a callback everything is allowed.
// The mouse and key handlers ask before the base class acts, because selectionCommand can hold
// back the selection but not the move of the current item.
bool CStatisticsTree::Ask(HTREEITEM item) { return !item || item == currentItem() || !onSelChanging || onSelChanging(item); }

void CStatisticsTree::mousePressEvent(QMouseEvent* event) {
  HTREEITEM button = nullptr;
  const QPoint point = event->position().toPoint();
  // The order of the tests matters: asking may already queue the opening of a branch, so a press
  // on an expand button must be ruled out first.
  if (event->button() == Qt::LeftButton && !OnCheckRegion(point, button) && !Ask(itemAt(point))) {
    // The refused press never reaches the base class, so the focus is set here.
    setFocus(Qt::MouseFocusReason);
    return;
  }
  CExpandButtonTreeCtrl::mousePressEvent(event);
}

void CStatisticsTree::keyPressEvent(QKeyEvent* event) {
  static const std::pair<int, CursorAction> kMoves[] = {{Qt::Key_Up, MoveUp},         {Qt::Key_Down, MoveDown},
                                                        {Qt::Key_Home, MoveHome},     {Qt::Key_End, MoveEnd},
                                                        {Qt::Key_PageUp, MovePageUp}, {Qt::Key_PageDown, MovePageDown}};
  for (const auto& [key, action] : kMoves)
    if (event->key() == key) {
      // moveCursor works out where the key would lead without going there, so the target can be
      // refused before anything changes.
      const QModelIndex target = moveCursor(action, event->modifiers());
      if (target.isValid() && !Ask(itemFromIndex(target))) return;
    }
  CExpandButtonTreeCtrl::keyPressEvent(event);
}

CDlgStatistics::LastClick& CDlgStatistics::RememberedClick() {
  static LastClick record; // one for all statistics panes of the program
  return record;
}

CDlgStatistics::CDlgStatistics()
    : m_runWorker([](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"Statistics"); }) {
  SetMinSize(kStatisticsMinWidth, kStatisticsMinHeight);
  SetMaxSize(10000, 10000);
  SetHelpBase(kHelpBase);
}

CDlgStatistics::~CDlgStatistics() = default;

bool CDlgStatistics::OnInitDialog() {
  m_tree = new CStatisticsTree(this);
  m_tree->setRootIsDecorated(false);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tree->setDragEnabled(false);
  m_tree->onSelChanging = [this](HTREEITEM item) { return OnSelChanging(item); };
  m_tree->setGeometry(rect());
  UpdateAppearance();
  // The new tree is empty. Forgetting the built root makes Refresh treat it as a fresh build and
  // not as an update.
  m_BuiltRoot.Release();
  Refresh();
  return true;
}

void CDlgStatistics::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  // Heights of 20 or less, as in a pane squeezed shut, are not remembered, so opening brings back
  // the last usable one.
  if (height() > kStatisticsMinHeight) m_StoredHeight = height();
  if (m_tree) m_tree->setGeometry(rect());
}

bool CDlgStatistics::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  IFrameServices& services = FrameServices();
  const COLORREF back = services.GetColor(kColorDlgStatistics);
  SetBkColor(back);
  if (m_tree) {
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, zui::toQColor(back));
    m_tree->setPalette(palette);
    const COLORREF title = services.GetColor(kColorTitleDlgStatistics);
    m_tree->m_selText = RGB(0, 0, 0);
    // With CLR_NONE two system colours tell focus from no focus; a title colour of the layout
    // serves for both.
    m_tree->m_selFocusBk = title == CLR_NONE ? zui::GetSysColor(zui::COLOR_HIGHLIGHT) : title;
    m_tree->m_selNoFocusBk = title == CLR_NONE ? zui::GetSysColor(zui::COLOR_BTNFACE) : title;
    m_tree->viewport()->update();
  }
  return true;
}

// ----- the search -----

void CDlgStatistics::SetListSuche(IUnknown* search, IUnknown* root, int kind) {
  SetSuche(AsSuche(search).get(), AsSuche(root).get(), kind);
}

void CDlgStatistics::SetSuche(IUnknown* search) { SetSuche(AsSuche(search).get(), nullptr, 0); }

void CDlgStatistics::Rebuild() {
  m_BuiltRoot.Release();
  // Count would end without a Refresh, so it becomes Build. BuildAndPlace stays, because the
  // pane's state has still to be set.
  if (m_ReadMode == ReadMode::Count) m_ReadMode = ReadMode::Build;
  StartRead();
}

void CDlgStatistics::SetSuche(IZavSuche* search, IZavSuche* root, int kind) {
  // A branch's tree is the tree of the search the branch came from, however deep the click was.
  CComPtr<IZavSuche> top = kind == kKindStatisticsBranch && search ? StatisticsTop(search) : CComPtr<IZavSuche>(root);
  if (kind == kKindStatisticsBranch && root && !IsSameSuche(top, search) && !top) top = root;
  const LastClick& last = RememberedClick();
  // True only when the new search is the branch clicked last, under the same root. Refresh then
  // restores the scroll position and the open items of that click.
  m_KeepState = search && top && IdentityOf(top) == last.root && IdentityOf(search) == last.branch;
  m_Suche = CComPtr<IZavSuche>(search);
  // Without a root the search is its own root.
  m_RootSuche = top ? top : CComPtr<IZavSuche>(search);
  m_BuiltRoot.Release();
  if (!m_HeightLoaded) {
    // The store is read once; afterwards resizeEvent keeps the height current, and another read
    // would replace it with an older value.
    m_HeightLoaded = true;
    m_StoredHeight = static_cast<int>(FrameServices().GetDlgPlacementValue(GetDisplayMode(), kHeightPane, kHeightValue));
  }
  // The previous root's count must not pass for this one's; -1 stands until the worker answers.
  m_RootBranches = -1;
  // A search from the full text keeps the tree as it is; its statistics are only counted.
  m_ReadMode = kind == kKindFromFullText ? ReadMode::Count : ReadMode::BuildAndPlace;
  StartRead();
}

void CDlgStatistics::StartRead() {
  // The statistics are a server call: the user-interface thread never waits
  // on it, so the hit list shows its hits first and the tree follows.
  const WPARAM generation = ++m_readGeneration;
  const HWND self = zui::windowId(this);
  // The work takes the search, the window and the number with it and not the pane, so the worker
  // never touches the pane's members.
  auto work = [root = m_RootSuche, self, generation] {
    zui::postAppMessage(self, WM_STATISTICS_READ, generation, 0,
                        std::make_unique<zui::PayloadOf<LONG>>(BranchCount(root)));
  };
  if (!m_runWorker || !m_runWorker(work)) work(); // the result is still posted, after the list's turn
}

LRESULT CDlgStatistics::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_STATISTICS_READ) return CZavDialogBase::onAppMessage(message);
  const LONG* branches = message.payloadAs<LONG>();
  if (branches && message.wParam == m_readGeneration) OnStatisticsRead(*branches);
  // An outdated answer is also handled; it must not reach the base class.
  return 1;
}

void CDlgStatistics::OnStatisticsRead(LONG branches) {
  m_RootBranches = branches;
  // A mode serves for one answer. A later refresh of the same search is then a plain Build, which
  // leaves the pane open or closed as the user has it.
  const ReadMode mode = std::exchange(m_ReadMode, ReadMode::Build);
  if (mode == ReadMode::Count) return;
  // A search that is its own root and has no branches leaves the pane's state alone. A branch goes
  // on even with a count of 0, since its root differs from it.
  if (mode == ReadMode::BuildAndPlace && m_RootSuche &&
      !(IsSameSuche(m_RootSuche, m_Suche) && RootBranches() <= 0)) {
    // The user's last choice for this kind of tab, open or closed, unless the layout's titles are in charge.
    if (FrameServices().GetDWORD(kOptionTitleStatus) == 0) {
      const int stored = FrameServices().GetDlgPlacement(GetDisplayMode(), QStringLiteral("Statistics")) != 0 ? 1 : 0;
      if (GetPaneState() != stored) SetPaneState(stored, false);
    }
  }
  Refresh();
}

bool CDlgStatistics::OnCommandEx(UINT id) {
  if (id != kCmdRefresh) return CZavDialogBase::OnCommandEx(id);
  // The user asked for current statistics, so a tree so far only counted is now built. m_BuiltRoot
  // stays, so a tree of the same root is updated in place.
  if (m_ReadMode == ReadMode::Count) m_ReadMode = ReadMode::Build;
  StartRead();
  return true;
}

bool CDlgStatistics::HasStatistics() {
  // A branch has a tree above it by its origin; a search that is its own root needs at least one
  // branch.
  return m_RootSuche && (!IsSameSuche(m_Suche, m_RootSuche) || RootBranches() > 0);
}

bool CDlgStatistics::OnChangePaneState(int state) {
  if (state == 1) {
    CFMDialogBase* images = FrameSet().GetDlgSimilarImageParameter<CFMDialogBase>();
    // Opening is refused without branches and while the similar-image pane is open.
    return RootBranches() > 0 && !(images && images->GetPaneState() == 1);
  }
  // The height is stored here, while the pane still has it; once closed it would be too small to
  // pass the test.
  if (state == 0 && height() > kStatisticsMinHeight)
    FrameServices().PutDlgPlacementValue(GetDisplayMode(), kHeightPane, kHeightValue, static_cast<DWORD>(height()));
  return true;
}

void CDlgStatistics::OnSetEnabled(int state, int store) {
  CZavDialogBase::OnSetEnabled(state, store);
  if (state == 1) {
    // The pane shares its splitter with the similar-image parameters, which give way to it.
    CFMSplitterBase* pair = FrameSet().GetSplitterStatsUndSImgParam<CFMSplitterBase>();
    if (pair) pair->SetPaneState(1, true);
    if (!store)
      if (CFMDialogBase* images = FrameSet().GetDlgSimilarImageParameter<CFMDialogBase>()) images->SetPaneState(0, true);
    if (m_StoredHeight > kStatisticsMinHeight) {
      const int width = parentWidget() ? parentWidget()->width() : this->width();
      // The pane and the splitter around it ask for the same size: a stored height of 150 requests
      // 152 for both.
      RequestSize({width, m_StoredHeight + 2});
      if (pair) pair->RequestSize({width, m_StoredHeight + 2});
    }
    if (CFMSplitterBase* list = FrameSet().GetSplitterStatsUndListe<CFMSplitterBase>()) list->update();
  }
  if (store) FrameServices().PutDlgPlacement(GetDisplayMode(), QStringLiteral("Statistics"), static_cast<DWORD>(state));
}

// ----- the tree -----

IZavSuche* CDlgStatistics::SucheOf(HTREEITEM item) const {
  // The pointer carries no reference and is valid only until ClearTree; whoever keeps it longer
  // must take one.
  return item ? reinterpret_cast<IZavSuche*>(item->data(0, kSearchRole).value<quintptr>()) : nullptr;
}

void CDlgStatistics::ClearTree() {
  // Items go before the references, so no item is left pointing to a released search.
  m_tree->clear();
  m_itemSearches.clear();
}

bool CDlgStatistics::Refresh() {
  if (!m_tree) return false;
  // While this is set OnSelChanging lets every change pass, so selecting the shown item below
  // opens no branch.
  m_Updating = true;
  m_tree->setUpdatesEnabled(false);
  if (m_RootSuche) {
    m_Depth = 0;
    // A different root empties the tree and builds it anew; the same root only updates texts and
    // adds new branches, which keeps the user's open items.
    if (!IsSameSuche(m_RootSuche, m_BuiltRoot)) {
      m_BuiltRoot = m_RootSuche;
      ClearTree();
      // With a remembered click the depth option is left out, since the remembered paths decide
      // below what is open.
      BuildNode(m_RootSuche, nullptr, !m_KeepState);
    } else {
      BuildNode(m_RootSuche, nullptr, false);
    }
  } else {
    ClearTree();
  }
  m_tree->setUpdatesEnabled(true);
  HTREEITEM shown = FindItemDepthFirst(m_Suche);
  // The shown search may be missing from the tree; the current item is then null and the selection
  // is cleared as well.
  m_tree->setCurrentItem(shown);
  if (!shown) m_tree->clearSelection();
  if (m_KeepState) {
    const LastClick& last = RememberedClick();
    // Only what was open at the click opens again: a fresh build has opened every item.
    std::function<void(HTREEITEM)> collapse = [&](HTREEITEM item) {
      for (int i = 0; i < item->childCount(); ++i) collapse(item->child(i));
      if (item->childCount() > 0) m_tree->Expand(item, TVE_COLLAPSE);
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) collapse(m_tree->topLevelItem(i));
    m_tree->RestoreExpandedPaths(last.expanded);
    // The scroll position comes last, because its range depends on which items are open.
    m_tree->verticalScrollBar()->setValue(last.scroll);
  }
  // Ends the lock that OpenBranch put on the tree.
  m_tree->setEnabled(true);
  m_Updating = false;
  return true;
}

HTREEITEM CDlgStatistics::FindItemOf(IZavSuche* search, HTREEITEM parent) const {
  const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    HTREEITEM child = parent ? parent->child(i) : m_tree->topLevelItem(i);
    // Compared as searches and not as addresses, so another pointer to the same search also finds
    // its item. The first match in depth-first order wins.
    if (IsSameSuche(SucheOf(child), search)) return child;
    if (HTREEITEM found = FindItemOf(search, child)) return found;
  }
  return nullptr;
}

HTREEITEM CDlgStatistics::FindItemDepthFirst(IZavSuche* search) const {
  return search ? FindItemOf(search, nullptr) : nullptr;
}

void CDlgStatistics::BuildNode(IZavSuche* search, HTREEITEM parent, bool expand) {
  const QString text = StatisticsNodeText(ReadStatisticsNodeFacts(search, search == m_RootSuche.get()));
  // An existing item is reused, so an update keeps its place and its open state.
  HTREEITEM item = FindItemOf(search, parent);
  if (item) {
    item->setText(0, text);
  } else {
    item = m_tree->InsertItem(text, parent);
    item->setData(0, kSearchRole, QVariant::fromValue(reinterpret_cast<quintptr>(search)));
    // This reference keeps the address stored in the item valid for as long as the item stands.
    m_itemSearches.emplace_back(search);
    // A new item opens its parent whatever expand says, which is why Refresh has to collapse the
    // tree before it restores a remembered state.
    if (parent) m_tree->Expand(parent, TVE_EXPAND);
  }
  if (expand && parent && FrameServices().GetDWORD(kOptionExpandedLevels) >= static_cast<DWORD>(m_Depth))
    m_tree->Expand(parent, TVE_EXPAND);
  // The root's count comes from the worker; a branch's is held by the branch.
  const LONG count = search == m_RootSuche.get() ? RootBranches() : BranchCount(search);
  if (count <= 0) {
    // An item that still has children from an earlier build keeps its state image.
    if (item->childCount() == 0) m_tree->SetStateImage(item, 0); // a leaf has nothing to open
    return;
  }
  // The root is built at depth 0, its branches at 1, theirs at 2; the step back after the loop
  // gives the next sibling the same level.
  ++m_Depth;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavSuche> branch;
    // A branch that cannot be read is left out and the remaining ones still appear.
    if (SUCCEEDED(search->get_m_StatistikBranch(i, &branch)) && branch) BuildNode(branch, item, expand);
  }
  --m_Depth;
}

bool CDlgStatistics::OnSelChanging(HTREEITEM item) {
  if (m_Updating) return true;
  IZavSuche* search = SucheOf(item);
  // The search already shown has nothing to open.
  if (!search || search == m_Suche.get()) return false;
  if (IsSameSuche(search, m_RootSuche)) {
    // Back one step of the tab's history, after the click has ended.
    QPointer<QWidget> window(this->window());
    QMetaObject::invokeMethod(this, [window] {
      if (zui::CommandRouter* router = window ? zui::CommandRouter::forWindow(window) : nullptr)
        router->execute(kCmdBack);
    }, Qt::QueuedConnection);
    return false;
  }
  // The queued call holds its own reference, because a rebuild in between would release the one in
  // m_itemSearches.
  CComPtr<IZavSuche> branch(search);
  // Queued, because opening the branch can rebuild this tree, which must not happen inside its own
  // mouse or key handler. If the pane is destroyed first, Qt drops the call.
  QMetaObject::invokeMethod(this, [this, branch] { OpenBranch(branch); }, Qt::QueuedConnection);
  return false;
}

void CDlgStatistics::OpenBranch(IZavSuche* branch) {
  zui::WaitCursor wait;
  // The record must be complete before the document shows the branch: SetSuche compares the new
  // search with it, and Refresh reads the scroll position and paths from it.
  LastClick& last = RememberedClick();
  last.branch = IdentityOf(branch);
  last.root = IdentityOf(m_RootSuche);
  last.scroll = m_tree->verticalScrollBar()->value();
  last.expanded.clear();
  m_tree->GetExpandedPaths(last.expanded);
  // A second click could open another branch while this one is on its way. The tree stays locked
  // until Refresh, or is freed at once when there is no document.
  m_tree->setEnabled(false);
  if (CZavDoc* document = GetDocument()) document->ShowStatisticsBranch(branch);
  else m_tree->setEnabled(true);
}
