#pragma once
// The host of the similar documents in their own pane: it fills the pane
// with the similar-documents window, hands it the open hit and, when the
// pane opens on a hit without a result yet, starts the search for it. The
// window's selections mean nothing here.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "SearchPanes/SimilarDocumentsDlg.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"

class CDlgSimilarTrefferControl : public QWidget, public CZavVisualisationAbstractDlg {
  Q_OBJECT
 public:
  CDlgSimilarTrefferControl(QWidget* parent, CSimilarDocumentsDlg::Services services);
  ~CDlgSimilarTrefferControl() override;

  void OnClusterSelectionChanged(std::vector<int>, int, bool, bool, int) override {}
  void OnTimeSliceSelectionChanged(std::vector<int>, int, bool, bool, bool) override {}
  void DoClusterSelection(std::vector<int>) override {}
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int, int, bool) override {}
  void OnListLayoutChanged(QString) override {}
  void OnEntitySelectionChanged(const CEntityListState&, bool, bool) override {}
  TimeInterval GetCurrentInterval() override { return Viertelstunde; }
  QMenu* CreateContextMenu() override { return nullptr; }

  // The open hit and its text as shown; the search starts when the hit changed and the window is active.
  void SetTreffer(IZavTreffer* hit, const QString& text);
  IZavTreffer* GetTreffer() const { return m_hit.get(); }
  // The search of the list the hits belong to; a new one drops the window's templates and hit.
  void SetSuche(IZavSuche* search);
  IZavSuche* GetSuche() const { return m_search.get(); }
  void SetViewAvailable(bool available);
  // Activating a window with no result yet searches for its hit.
  void SetActive(bool active);
  CSimilarDocumentsDlg* Similar() const { return m_similar; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CSimilarDocumentsDlg* m_similar = nullptr;
  CComPtr<IZavTreffer> m_hit;
  CComPtr<IZavSuche> m_search;
};
