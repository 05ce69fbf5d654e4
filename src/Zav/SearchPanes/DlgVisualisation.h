#pragma once
// The visualisation pane of a search tab (frame 142): it follows the search
// of the hit list with the kind of history step that produced it, keeps the
// search its cluster views and its time distribution show with their
// selection, and turns a selection of clusters or of a range of time slices
// into a step of the tab's history. The views themselves are not there yet:
// the pane shows a placeholder that says so and names what it would show.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "SearchPanes/VisualisationRules.h"
#include "middleware/interfaces/IZavSuche.h"

#include <QLabel>

#include <vector>

class CDlgVisualisation : public CZavDialogBase, public IVisualisationPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 142;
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

  // The selections of the views (each 1 when it acted, 0 when refused).
  int ClusterSelected(const ClusterRequest* request);
  int ClusterWholeSearch(const ClusterRequest* request);
  int ShowClusterSelection(const ClusterRequest* request);
  int ShowTimeSliceRange(const ClusterRequest* request);

  // What the views show.
  IZavSuche* GetSuche() const { return m_Suche.get(); }
  int GetLastSucheKind() const { return m_LastSucheKind; }
  IZavSuche* GetClusterSearch() const { return m_ClusterSearch.get(); }
  IZavSuche* GetTimeDistSearch() const { return m_TimeDistSearch.get(); }
  const std::vector<long>& GetTimeSelection() const { return m_TimeSelection; }
  const std::vector<VisTabState>& GetTabStates() const { return m_tabStates; }
  QString PlaceholderText() const { return m_placeholder ? m_placeholder->text() : QString(); }
  TimeInterval GetDesiredTimeInterval() const { return Tag; }

  // ----- IVisualisationPane -----
  void RefreshPresentation() override { UpdatePlaceholder(); }
  int GetDisplayValue() override { return m_displayValue; }
  void SetDisplayValue(int value) override { m_displayValue = value; }
  void SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) override;
  void SetClusterParent(IUnknown* search, IUnknown* parent) override;
  void Refresh() override { UpdatePlaceholder(); }

  bool UpdateAppearance() override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetClusterView(IZavSuche* search);
  void SetTimeDistribution(IZavSuche* search, std::vector<long> selection);
  // The hit list's search, else the one given.
  CComPtr<IZavSuche> ListSearchOr(IZavSuche* fallback);
  CComPtr<IZavSuche> SelectClusters(const ClusterRequest& request);
  void UpdatePlaceholder();

  CComPtr<IZavSuche> m_Suche;
  bool m_InDisplayModeChange = false;
  int m_LastSucheKind = 0;
  CComPtr<IZavSuche> m_ClusterSearch;
  CComPtr<IZavSuche> m_TimeDistSearch;
  std::vector<long> m_TimeSelection;
  std::vector<VisTabState> m_tabStates;
  int m_displayValue = -1;
  QLabel* m_placeholder = nullptr;
};
