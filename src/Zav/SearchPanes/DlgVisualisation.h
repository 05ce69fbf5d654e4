#pragma once
// The visualisation pane of a search tab (frame 142): it follows the search
// of the hit list with the kind of history step that produced it and hands
// it to its tab host (which search the cluster views and the time
// distribution show, with the selected slices); it starts the server's
// clustering of a search that qualifies when the pane is open, turns a
// selection of clusters or of a range of time slices into a step of the
// tab's history, keeps the entity pane in step with it and remembers per
// recherche type which view tab was shown last. The landscape, web, 3D,
// list and time views are there, the map tab shows a placeholder that says
// so; the view shown prints with its legend.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/FrameSetInfo.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "middleware/interfaces/IZavSuche.h"

#include <memory>
#include <vector>

class CDlgVisualisation : public CZavDialogBase, public IVisualisationPane, public IOutputPane, public ITabPaneHooks {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kVisualisation;
  static constexpr int kHelpBase = 1792;

  // What a view asks the pane to do with: the search, the interval to
  // cluster with and the cluster indices or two time-slice indices.
  struct ClusterRequest {
    CComPtr<IZavSuche> search;
    TimeInterval interval = Tag;
    std::vector<long> indices;
  };

  CDlgVisualisation();
  ~CDlgVisualisation() override;

  // The hit list's search, the search it was made from and the kind of the
  // history step; range: the selected time slices of kinds 3 and 4.
  void SetSuche(IZavSuche* search, IZavSuche* second, int kind, const int* from, const int* to);
  // The history returns to a cluster selection: shown is the clustered search.
  void SetSucheCluster(IZavSuche* search, IZavSuche* shown);
  bool SetDisplayMode(unsigned mode) override;
  // Stores the view tab shown for the recherche type (nothing for type 7).
  void SaveDisplayState();
  void StoreTabChoice() override { SaveDisplayState(); }
  // Opening (1) needs a search in the list and the panes arranged for
  // results; closing (0) gives the list and the text their room back.
  bool OnChangePaneState(int state) override;
  void StartAutoClustering();
  // The hit list's search changed (its clusters, for example).
  void OnSearchChanged(IZavSuche* search);
  // The interval the charts count in.
  TimeInterval GetDesiredTimeInterval();
  // The dialog's colours from the colour options, its font the pane's.
  VisAppearance PaneAppearance();

  // The selections of the views (each 1 when it acted, 0 when refused).
  int ClusterSelected(const ClusterRequest* request);
  // Sub clusters chosen in the extra features beside the list, whose step
  // and clustering they are: the search they cluster is shown here, no step
  // recorded and no clustering started again.
  int FollowClusterChoice(const ClusterRequest* request, IZavSuche* clustered);
  int ClusterWholeSearch(const ClusterRequest* request);
  int ShowTimeSliceList(const ClusterRequest* request);
  int ShowClusterSelection(const ClusterRequest* request);
  int ShowTimeSliceRange(const ClusterRequest* request);

  // What the views show.
  IZavSuche* GetSuche() const { return m_Suche.get(); }
  int GetLastSucheKind() const { return m_LastSucheKind; }
  CZavVisualisationControlDlg* Control() const { return m_ControlDlg.get(); }
  IZavSuche* GetClusterSearch() const { return m_ControlDlg ? m_ControlDlg->GetClusterSearch() : nullptr; }
  IZavSuche* GetTimeDistSearch() const { return m_ControlDlg ? m_ControlDlg->GetTimeDistSearch() : nullptr; }
  std::vector<long> GetTimeSelection() const { return m_ControlDlg ? m_ControlDlg->GetTimeSelection() : std::vector<long>{}; }
  QString PlaceholderText() const { return m_ControlDlg ? m_ControlDlg->PlaceholderText() : QString(); }

  // ----- IVisualisationPane -----
  void RefreshPresentation() override;
  int GetDisplayValue() override { return m_displayValue; }
  void SetDisplayValue(int value) override { m_displayValue = value; }
  void SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) override;
  void SetClusterParent(IUnknown* search, IUnknown* parent) override;
  void OnNewTreffer(IUnknown* search, int count, bool activeTab) override;
  void Refresh() override;

  // ----- IOutputPane: the view shown prints with its legend -----
  bool AddOutputParts(DWORD& parts) override;
  void AddOutputOffer(COutputOptions& offer, bool printing) override;
  std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions& options) override;
  // The view the options choose (the current tab's when they choose none) as
  // a picture beside the file and its legend in it.
  int WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) override;
  int WriteOutput(DWORD part, const QString& path) override;
  QString ProposedFileName(DWORD part) override;

  bool UpdateAppearance() override;
  // The dialog's own commands (its bar, the menu of a view) are routed to it.
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The hit list's search, else the one given.
  CComPtr<IZavSuche> ListSearchOr(IZavSuche* fallback);
  CComPtr<IZavSuche> SelectClusters(const ClusterRequest& request);
  IEntityPane* EntityPane();
  void ReportClusteringFailure(ErrorLevel level);
  LRESULT OnTabChanged(VisTab tab);
  void TakeRechercheType();
  void SaveActiveTabState();

  std::unique_ptr<CZavVisualisationControlDlg> m_ControlDlg;
  CComPtr<IZavSuche> m_Suche;
  bool m_InDisplayModeChange = false;
  int m_LastSucheKind = 0;
  int m_displayValue = -1;
};
