#pragma once
// The persons and locations of a search in two tabs: an entity list on
// each, a tool bar at the right (Back, and Copy, Save and Print), a hint
// line that says new articles arrived since the entities were made, and a
// busy indicator while the server clusters. A choice of entities reaches
// the pane after a short pause (5 ms by mouse, 1 s by keyboard; a newer
// choice replaces the pending one) as one message with the list's state.
// The dialog only reads what the search holds; the pane makes the calls
// that reach the server.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include "SearchPanes/EntityControlRules.h"
#include "SearchPanes/Related/EntityListState.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "uikit/AppMessage.h"
#include "uikit/Commands.h"

#include <QMimeData>

#include <array>
#include <memory>
#include <optional>

class CEntityListDlg;
class CKCBusyProgressCtrl;
class COutOfDateHintWnd;
class COutputTarget;
class QAction;
class QTabBar;
class QToolBar;

// What the dialog asks of the pane that holds it.
class IEntityControlOwner {
 public:
  virtual ~IEntityControlOwner() = default;
  // The history kind of the pane's search (12: an entity search).
  virtual int GetKind() = 0;
  // Whether the pane's search is an ordinary search whose entities may be computed.
  virtual bool GetAutoEntities() = 0;
  // Hands the clusters (none: cluster the whole search) to the visualisation; false when refused.
  virtual bool DoClusterSelection(const std::vector<int>& clusters) = 0;
};

class CZavEntityControlDlg : public QWidget, public CZavVisualisationAbstractDlg, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kControlId = 1376;
  static constexpr int kReportTimer = 10;
  static constexpr int kMouseDelayMs = 5;
  static constexpr int kKeyDelayMs = 1000;

  // pane: where the messages go; owner: what the dialog asks of the pane.
  CZavEntityControlDlg(QWidget* pane, IEntityControlOwner* owner);
  ~CZavEntityControlDlg() override;

  // ----- the host of the entity lists -----
  void OnClusterSelectionChanged(std::vector<int> items, int focusItem, bool notify, bool delayed, int scrollCode) override;
  void OnTimeSliceSelectionChanged(std::vector<int>, int, bool, bool, bool) override {}
  void DoClusterSelection(std::vector<int> clusters) override;
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int, int, bool) override {}
  void OnListLayoutChanged(QString layout) override;
  void OnEntitySelectionChanged(const CEntityListState& state, bool notify, bool delayed) override;
  TimeInterval GetCurrentInterval() override { return Viertelstunde; }
  QMenu* CreateContextMenu() override { return nullptr; }

  // ----- what the pane calls -----
  void SetSearch(IZavSuche* search, IZavSuche* parentSearch);
  IZavSuche* GetSearch() const { return m_search.get(); }
  // New hits arrived in search: the entities may be out of date.
  void MarkOutOfDate(IZavSuche* search);
  void ShowEntities(bool force);
  // Drops the lists' content and shows the progress until the clustering arrives.
  int Rebuild(bool force);
  // Asks the pane to cluster the search (with start), then waits for it.
  void RequestClustering(bool start);
  void RestoreEntityState(const CEntityListState& state);
  void SetListAvailable(int tab, bool available, const QString& reason);
  bool SetActive(bool active);
  void SetShowOutOfDate(bool show) { m_showOutOfDate = show; }
  void CheckEntitiesReady();
  void SelectTab(int tab);
  int GetCurrentTab() const { return m_currentTab; }
  int GetToolbarWidth() const;
  void UpdateToolbar();
  // The list colours (even and odd columns of even and odd lines), the tab
  // colour, the selection back, fore and hover label colour and the font.
  struct Colours {
    std::array<COLORREF, 4> lines{};
    COLORREF tab = 0, selectionBack = 0, fore = 0, hoverLabel = 0;
  };
  void SetColors(const Colours& colours, const QFont& font);

  // ----- commands -----
  bool OnCommand(UINT id);
  // False when the command is not the dialog's.
  bool OnUpdateCommand(zui::CmdUI& ui);

  // ----- output -----
  // The entity text of a tab (0 persons, 1 locations).
  QString EntityTextOf(int tab);
  // The formats a copy puts on the clipboard: the current list's picture as
  // PNG, and with any entities their text plain and as RTF with the picture.
  std::unique_ptr<QMimeData> CopyData();
  bool CopyToClipboard();
  // The tabs that have entities to write (their captions).
  QStringList OutputChoices();
  QString TabCaption(int tab) const;
  // Writes the entity text of the tab named by the target's options as text
  // (a Word document when the settings ask for it); the first failing step's code.
  int WriteText(COutputTarget& target, const QString& tabCaption);

  // ----- what the tests and the pane look at -----
  CEntityListDlg* List(int tab) const;
  CEntityListDlg* CurrentList() const { return List(m_currentTab); }
  QTabBar* Tabs() const { return m_tabs; }
  COutOfDateHintWnd* Hint() const { return m_hint; }
  CKCBusyProgressCtrl* Busy() const { return m_busy; }
  QToolBar* ToolBar() const { return m_toolbar; }
  QAction* Action(UINT id) const;
  const QTimer& ReportTimer() const { return m_reportTimer; }
  bool IsOutOfDate() const { return m_outOfDate; }
  bool EntitiesShown() const { return m_entitiesShown; }
  zentity::CommandFacts Facts();

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnTabChanged(int index);
  void Relayout();
  bool HintWanted();
  void UpdateHintText();
  void WriteFindHint();
  void WriteProgressHint(int entity);
  void StartBusy();
  void StopBusy();
  bool IsBusy() const;
  void RestartReport(bool delayed);
  void Report();
  void UpdateActions();
  bool IsSelected();
  LRESULT SendToPane(UINT message, const void* record);

  QWidget* m_pane;
  IEntityControlOwner* m_owner;
  CComPtr<IZavSuche> m_search;
  bool m_entitiesShown = false;
  QStringList m_tabNames;
  QTabBar* m_tabs = nullptr;
  QToolBar* m_toolbar = nullptr;
  std::array<CEntityListDlg*, 2> m_windows{};
  CKCBusyProgressCtrl* m_busy = nullptr;
  COutOfDateHintWnd* m_hint = nullptr;
  QTimer m_reportTimer;
  // The choice a history step brought: the lists show it again after they
  // are rebuilt for its search, until the user chooses anew.
  std::optional<CEntityListState> m_restored;
  int m_currentTab = -1;
  bool m_showOutOfDate = false;
  bool m_outOfDate = false;
  bool m_active = false;
  QDateTime m_clusteringTime;
};
