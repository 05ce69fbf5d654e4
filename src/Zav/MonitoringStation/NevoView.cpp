/*
 * Keeps one frame set of panes per folder index and shows one at a time as a page of a stacked
 * widget. ShowFolder makes a set on first use, attaches its panes and the shared header to the
 * layout of the current mode, and only then makes it current. Splitter states are held in memory
 * per frame set kind and mode, so folders of one kind share them. The single header moves between
 * layouts, and AdoptHeader takes it back whenever frame sets are destroyed.
 */
#include "MonitoringStation/NevoView.h"

#include <QApplication>

CNevoView::CNevoView(QWidget* header, bool kiv, PaneMaker makePane, QWidget* parent)
    : QStackedWidget(parent), CFMFrameBase(this), m_header(header), m_kiv(kiv), m_makePane(std::move(makePane)) {
  setObjectName(QStringLiteral("nevoPages"));
  AdoptHeader();
}

// The focus leaves the panes while they go: the view no longer follows it.
CNevoView::~CNevoView() {
  disconnect(m_focusWatch);
  OnFrameDestroy();
}

void CNevoView::SetLayoutMode(int mode) {
  // SaveAllSplitterStates and ShownRoot read this mode, so the states of the layout on view have
  // to be saved before it changes.
  if (mode == 0 || mode == 1) m_layoutMode = mode;
}

CNevoFrameSet* CNevoView::GetFolderFrameSet(int folderIndex) const {
  const auto found = m_folderSets.find(folderIndex);
  return found == m_folderSets.end() ? nullptr : found->second.get();
}

std::vector<int> CNevoView::Folders() const {
  std::vector<int> folders;
  for (const auto& [index, set] : m_folderSets) folders.push_back(index);
  return folders;
}

QWidget* CNevoView::ShownRoot() const { return m_current ? m_current->LayoutWindowIfAny(m_layoutMode) : nullptr; }

bool CNevoView::ShowFolder(int folderIndex) {
  // The frame set left keeps the window that had the focus, unless it was the header's.
  if (m_current) {
    QWidget* root = ShownRoot();
    QWidget* focus = QApplication::focusWidget();
    if (root && focus && root->isAncestorOf(focus) && !(m_header && m_header->isAncestorOf(focus)))
      m_current->lastFocus = focus;
  }
  CNevoFrameSet* set = GetFolderFrameSet(folderIndex);
  if (!set) {
    NevoPaneMakers makers;
    makers.makePane = [this, folderIndex](int frameId) {
      return m_makePane ? m_makePane(folderIndex, frameId) : MakePagePane(folderIndex, frameId);
    };
    makers.header = [this]() -> QWidget* { return m_header; };
    auto made = std::make_unique<CNevoFrameSet>(std::move(makers), m_kiv);
    made->folderIndex = folderIndex;
    // Folders 0 and 1 get false here, folder 2 and up true.
    made->hasOwnList = folderIndex >= 2;
    set = made.get();
    m_folderSets[folderIndex] = std::move(made);
  }
  // Asked before LayoutWindow creates the window; afterwards the layout would never count as fresh
  // and its kept splitter states would not be restored.
  const bool fresh = !set->LayoutWindowIfAny(m_layoutMode);
  QWidget* root = set->LayoutWindow(m_layoutMode);
  // On failure m_current and the page on view stay as they were.
  if (!root || !set->Attach(m_layoutMode)) return false;
  if (indexOf(root) < 0) addWidget(root);
  if (fresh) RestoreSplitterStates(*set, m_layoutMode);
  m_current = set;
  setCurrentWidget(root);
  // The remembered widget may sit in the other mode's layout, hence the ancestor check.
  if (set->lastFocus && root->isAncestorOf(set->lastFocus)) set->lastFocus->setFocus();
  return true;
}

void CNevoView::DropFolder(int folderIndex) {
  const auto found = m_folderSets.find(folderIndex);
  if (found == m_folderSets.end()) return;
  if (m_current == found->second.get()) m_current = nullptr;
  // Taken out of the map before it is destroyed, so a lookup made while its panes go no longer
  // finds it.
  std::unique_ptr<CNevoFrameSet> set = std::move(found->second);
  m_folderSets.erase(found);
  set.reset();
  AdoptHeader();
}

void CNevoView::AdoptHeader() {
  // A frame set that went let go of the header: it waits hidden in the view.
  if (m_header && !m_header->parentWidget()) {
    m_header->setParent(this);
    m_header->hide();
  }
}

void CNevoView::KeepSplitterStates(CNevoFrameSet& set, int mode) {
  QSplitter* lists = set.Splitter(mode, CNevoDialogFactory::kListsSplitter);
  QSplitter* recherche = set.Splitter(mode, CNevoDialogFactory::kRechercheSplitter);
  QWidget* root = set.LayoutWindowIfAny(mode);
  // Only a layout that has been on view has sizes worth keeping.
  if (!lists || !recherche || !root || !root->isVisible()) return;
  // In a stacked widget only the current page can be visible, so SaveAllSplitterStates stores at
  // most that one and leaves the other entries alone.
  m_splitterStates[{NevoFrameSetKind(set.folderIndex), mode}] = {lists->saveState(), recherche->saveState()};
}

void CNevoView::SaveAllSplitterStates() {
  for (auto& [index, set] : m_folderSets) KeepSplitterStates(*set, m_layoutMode);
}

bool CNevoView::RestoreSplitterStates(CNevoFrameSet& set, int mode) {
  const auto stored = m_splitterStates.find({NevoFrameSetKind(set.folderIndex), mode});
  QSplitter* lists = set.Splitter(mode, CNevoDialogFactory::kListsSplitter);
  QSplitter* recherche = set.Splitter(mode, CNevoDialogFactory::kRechercheSplitter);
  if (stored == m_splitterStates.end() || !lists || !recherche) return false;
  lists->restoreState(stored->second.first);
  recherche->restoreState(stored->second.second);
  return true;
}

void CNevoView::OnFrameDestroy() {
  // Must come before the sets are cleared, as the states are read from live splitters. The
  // destructor runs this too; with no sets left, a second pass saves nothing.
  SaveAllSplitterStates();
  m_current = nullptr;
  m_folderSets.clear();
  // The panes went with their frame sets; their pages' lookup trees follow.
  m_pageList.clear();
  m_focusPane = m_lastFocusPane = nullptr;
  AdoptHeader();
}

void CNevoView::RecalcLayout() {
  if (QWidget* root = ShownRoot()) root->setGeometry(contentsRect());
}

bool CNevoView::MoveFrame(const zui::Rect& rect) {
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  return true;
}

void CNevoView::GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) {
  minimum = zui::Size{minimumWidth(), minimumHeight()};
  maximum = zui::Size{maximumWidth(), maximumHeight()};
}
