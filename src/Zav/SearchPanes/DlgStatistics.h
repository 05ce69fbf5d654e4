#pragma once
// The statistics pane of a search tab (frame 145): the search as the root of
// a tree whose branches group its hits by source groups, each node with its
// text and hit count. A click on a branch shows the branch's hits in the
// tab's hit list as a step of the tab's history; a click on the root goes
// back. The tree of a search that only got new hits is updated in place.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "Controls/trees/TreeCtrls.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "middleware/interfaces/IZavSuche.h"

#include <QStringList>

#include <functional>
#include <vector>

// Posted by the worker that read a search's statistics; wParam: the pane's
// generation at the start; payload: the root's number of branches (LONG).
constexpr UINT WM_STATISTICS_READ = 0xA5F3;

// The tree of the pane: the user never moves its selection; a click asks
// the pane (onSelChanging) and the selection stays where the pane put it.
class CStatisticsTree : public CExpandButtonTreeCtrl {
  Q_OBJECT
 public:
  using CExpandButtonTreeCtrl::CExpandButtonTreeCtrl;
  // True lets the change through (while the pane fills the tree).
  std::function<bool(HTREEITEM item)> onSelChanging;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The state images are the buttons: no branch lines or arrows of the style.
  void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

 private:
  // False when the pane refused the item (the caret stays).
  bool Ask(HTREEITEM item);
};

class CDlgStatistics : public CZavDialogBase, public IStatisticsPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kStatistics;
  static constexpr int kHelpBase = 2048;
  // Navigation kinds the hit list passes on.
  static constexpr int kKindStatisticsBranch = 5;
  static constexpr int kKindFromFullText = 17;
  static constexpr UINT kCmdRefresh = 33135;

  CDlgStatistics();
  ~CDlgStatistics() override;

  // Runs a piece of work off the user-interface thread; false when it could
  // not (the work then runs at once). The application's search threads by default.
  using WorkerRunner = std::function<bool(std::function<void()>)>;
  void SetWorkerRunner(WorkerRunner runner) { m_runWorker = std::move(runner); }

  // The search of the hit list, the root of its tree (null: the search is
  // its own root) and the history kind under which the list got it.
  void SetSuche(IZavSuche* search, IZavSuche* root, int kind);
  // Builds the tree (from scratch for a new root, else new texts only).
  bool Refresh();
  bool HasStatistics();
  CStatisticsTree* Tree() const { return m_tree; }
  IZavSuche* GetSuche() const { return m_Suche.get(); }
  IZavSuche* GetRootSuche() const { return m_RootSuche.get(); }
  // The search an item stands for, null for none.
  IZavSuche* SucheOf(HTREEITEM item) const;

  // ----- IStatisticsPane -----
  bool HasContent() override { return HasStatistics(); }
  void SetSuche(IUnknown* search) override;
  void SetListSuche(IUnknown* search, IUnknown* root, int kind) override;
  void Rebuild() override;

  bool UpdateAppearance() override;
  bool OnChangePaneState(int state) override;
  void OnSetEnabled(int state, int store) override;
  // The pane's last height above its minimum, kept across sessions (-1: none yet).
  int StoredHeight() const { return m_StoredHeight; }
  bool OnCommandEx(UINT id) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // What a click on a branch remembers for all panes: the branch, its root
  // and how the tree looked, so the tree comes back the same when the list
  // shows that branch.
  // The record outlives tabs and their sessions, so it keeps only the
  // searches' identities, never a reference that would keep them alive.
  struct LastClick {
    const void* branch = nullptr;
    const void* root = nullptr;
    int scroll = 0;
    QStringList expanded;
  };
  static LastClick& RememberedClick();

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool OnSelChanging(HTREEITEM item);
  void OpenBranch(IZavSuche* branch);
  void BuildNode(IZavSuche* search, HTREEITEM parent, bool expand);
  HTREEITEM FindItemOf(IZavSuche* search, HTREEITEM parent) const;
  HTREEITEM FindItemDepthFirst(IZavSuche* search) const;
  void ClearTree();
  // Reads the root's statistics on a worker (a server call); the tree is built when they arrive.
  void StartRead();
  void OnStatisticsRead(LONG branches);
  // The root's branches as last read, 0 while they are on their way.
  LONG RootBranches() const { return m_RootBranches > 0 ? m_RootBranches : 0; }

  CComPtr<IZavSuche> m_Suche;
  CComPtr<IZavSuche> m_RootSuche;
  CComPtr<IZavSuche> m_BuiltRoot;
  bool m_Updating = true;
  bool m_KeepState = false;
  int m_StoredHeight = -1;
  bool m_HeightLoaded = false;
  int m_Depth = 0;
  // The read of an older search still on its way is dropped by its generation.
  WPARAM m_readGeneration = 0;
  LONG m_RootBranches = -1; // -1: not read yet
  WorkerRunner m_runWorker;
  // What the read's arrival does: count only (a search from the full text),
  // build the tree, or also put the pane into its stored state (a new search).
  enum class ReadMode { Count, Build, BuildAndPlace };
  ReadMode m_ReadMode = ReadMode::Build;
  CStatisticsTree* m_tree = nullptr;
  // The searches the items stand for, held while they are in the tree.
  std::vector<CComPtr<IZavSuche>> m_itemSearches;
};
