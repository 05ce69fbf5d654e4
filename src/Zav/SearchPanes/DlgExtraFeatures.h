#pragma once
// The extra-features pane below a search tab's hit list (frame 852): it
// follows the list's search with the kind of history step that produced it
// and hands the search to its tabs, each as the kind asks; it turns a choice
// of clusters, a time range or a choice of persons or locations into a new
// step of the tab's history, and a request for similar documents into a
// search of the search center. It collapses to a strip 20 pixels high and
// remembers per recherche type its height, whether it is open and its tab.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "SearchPanes/ExtraFeaturesWindows.h"
#include "SearchPanes/SimilarDocumentsDlg.h"
#include "SearchPanes/SucheRefs.h"

#include <memory>

class CDlgExtraFeatures : public CZavDialogBase, public IExtraFeaturesPane, public IRelatedTextPane,
                          public IOutputPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kExtraFeatures;
  static constexpr int kHelpBase = 0xD00;

  CDlgExtraFeatures();
  ~CDlgExtraFeatures() override;

  // The hit list's search, the search it was made from and the kind of the
  // step; range: {from, to} of a range step, or null.
  void SetSuche(IZavSuche* search, IZavSuche* parent, int kind, const int* range);
  // The history returns to the hits of chosen clusters of parent.
  void SetSubSearch(IZavSuche* search, IZavSuche* parent);
  bool SetDisplayMode(unsigned mode) override;
  void OnClusteringAvailable(IZavSuche* search);
  void OnNewTreffer(IZavSuche* search);
  void ShowSimilarToHit(IZavTreffer* hit, const QString& text);
  void LockHeight(bool lock);
  bool IsCollapsed() const { return m_dlgControl && m_dlgControl->IsCollapsed(); }
  void SaveTabState();

  IZavSuche* GetSuche() const { return m_pSuche.get(); }
  int GetKind() const { return m_nKind; }
  CZavExtraFeaturesControlDlg* Control() const { return m_dlgControl.get(); }
  // The tabs' feature windows with their navigation bar and commands.
  CEfFeatureWindows* Windows() const { return m_windows.get(); }
  // The finest time unit the time distribution may use.
  TimeInterval GetFinestTimeUnit();

  // ----- IExtraFeaturesPane -----
  void RefreshPresentation() override;
  // New hits of the list's search: the tabs they make out of date say so.
  void OnNewTreffer(IUnknown* search, int, bool) override { OnNewTreffer(AsSuche(search).get()); }
  int GetDisplayValue() override { return m_dlgControl ? m_dlgControl->GetTimeInterval() : -1; }
  void SetDisplayValue(int value) override {
    if (m_dlgControl) m_dlgControl->SetTimeInterval(value);
  }
  void SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) override;
  void SetClusterParent(IUnknown* search, IUnknown* parent) override;
  void SetHeightLock(bool lock) override { LockHeight(lock); }
  void FixSizeLimits() override;
  // The entities the step was made of, marked in their list.
  void SetEntityState(const QVariant& state) override;
  void RebuildStatistics() override;
  QWidget* GetTabControl() override;
  int GetFirstTabValue() override { return m_dlgControl ? m_dlgControl->GetActiveTab() : 0; }
  bool HasHint() override { return false; }
  void StartAnimation() override {
    if (m_dlgControl) m_dlgControl->StartAnimation();
  }
  void StopAnimationLater() override {
    if (m_dlgControl) m_dlgControl->StopAnimationLater();
  }
  void EnablePictureProperties(bool enabled) override {
    if (m_dlgControl) m_dlgControl->EnablePictureTab(enabled);
  }

  // ----- IRelatedTextPane: the hit the text pane shows -----
  void SetTreffer(IUnknown* hit, const QString& plainText) override;

  // ----- IOutputPane: the tab chosen in the options is saved or printed -----
  bool AddOutputParts(DWORD& parts) override;
  void AddOutputOffer(COutputOptions& offer, bool printing) override;
  std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions& options) override;
  int WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) override;
  int WriteOutput(DWORD part, const QString& path) override;
  QString ProposedFileName(DWORD part) override;

  bool UpdateAppearance() override;
  bool OnChangePaneState(int state) override;
  void OnSetEnabled(int state, int remember) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;

 protected:
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  LRESULT OnCollapse(bool collapse);
  LRESULT OnVisRecluster(const ClusterChoice* choice);
  LRESULT OnVisStartClustering(const ClusteringRequest* request);
  LRESULT OnVisTimeSelection(const TimeSliceRange* range);
  LRESULT OnVisClusterSelection(const ClusterChoice* choice);
  LRESULT OnVisTimeRange(const TimeSliceRange* range);
  LRESULT OnVisEntitySelection(const CEntityListState* state);
  LRESULT OnVisSimilarSearch(const SimilarRequest* request);
  LRESULT OnVisTabChanged(int tab);
  // A view tab of the clusters tab's dialog was chosen.
  LRESULT OnViewTabChanged(int kind);
  void AutoClusterCheck(int paneState);
  void ReportClusteringFailure(ErrorLevel level);
  // The hit list's search, or the given one without a list or its search.
  CComPtr<IZavSuche> GetListSuche(IZavSuche* given);
  CComPtr<IZavSuche> ChosenClusters(IZavSuche* search, const std::vector<int32_t>& indices);
  void StorePaneState(DWORD state);
  // What the similar-documents tab needs of the running program.
  CSimilarDocumentsDlg::Services SimilarServices();

  std::unique_ptr<CZavExtraFeaturesControlDlg> m_dlgControl;
  // After the control: it goes first, while the control's windows still stand.
  std::unique_ptr<CEfFeatureWindows> m_windows;
  CComPtr<IZavSuche> m_pSuche;
  int m_nKind = 0;
  bool m_bInSetDisplayMode = false;
  bool m_bTrackHeight = false;
};
