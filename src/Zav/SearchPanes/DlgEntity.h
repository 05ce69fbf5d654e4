#pragma once
// The entity pane of a search tab (frame 698): the persons and locations of
// the visualisation's search in the entity dialog. It follows the search
// the visualisation hands it, starts the server's clustering when asked
// (the error level told when the server refuses), hands a choice of
// clusters to the visualisation, turns a choice of entities into a step of
// the tab (an entity search, its choice kept with the step) and back, and
// keeps the lists' column layouts and its height. For events there is no
// clustering, and the lists say so.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"
#include "SearchPanes/EntityControlDlg.h"
#include "SearchPanes/ExtraFeaturesMessages.h"

#include <memory>

class CDlgEntity : public CZavDialogBase, public IEntityPane, public IOutputPane, public IEntityControlOwner {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kEntity;
  static constexpr int kHelpBase = 3072;
  static constexpr int kEventsMode = 2;

  CDlgEntity();
  ~CDlgEntity() override;

  // ----- IEntityPane -----
  void RefreshPresentation() override;
  void SetEntityState(const QVariant& state) override;
  int GetSelectedPage() override;
  void SelectPage(int index) override;
  void SetSuche(IUnknown* search, IUnknown* second, int kind) override;
  void OnSearchChanged(IUnknown* search) override;
  void OnNewTreffer(IUnknown* search, int count) override;
  void SetClusterViewsHidden(bool hidden) override;
  void BeginRefresh(bool keepSelection) override;
  int ControlDialogWidth() override;

  // ----- IEntityControlOwner -----
  int GetKind() override { return m_kind; }
  bool GetAutoEntities() override { return m_autoEntities; }
  bool DoClusterSelection(const std::vector<int>& clusters) override;

  // ----- IOutputPane: the text of the persons or the locations -----
  bool AddOutputParts(DWORD& parts) override;
  void AddOutputOffer(COutputOptions& offer, bool printing) override;
  std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions& options) override;
  int WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) override;
  int WriteOutput(DWORD part, const QString& path) override;
  QString ProposedFileName(DWORD part) override;

  bool SetDisplayMode(unsigned mode) override;
  bool UpdateAppearance() override;
  bool OnChangePaneState(int state) override;
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  IZavSuche* GetSuche() const { return m_search.get(); }
  CZavEntityControlDlg* Control() const { return m_control.get(); }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  LRESULT StartClustering(const ClusteringRequest* request);
  LRESULT ShowEntitySelection(const CEntityListState* state);
  LRESULT StoreListLayout(const QString* layout);
  QWidget* VisualisationPane();
  void StoreHeight();

  std::unique_ptr<CZavEntityControlDlg> m_control;
  CComPtr<IZavSuche> m_search;
  CComPtr<IZavSuche> m_parentSearch;
  bool m_autoEntities = true;
  int m_kind = 0;
  bool m_storeLayout = false;
};
