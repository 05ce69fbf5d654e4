#pragma once
// The host of the nearby documents in the geocoded-hits pane: it fills the
// pane with the nearby-documents window, hands it the open hit and, when the
// pane opens on a hit without a result yet, searches for it. The window's
// selections mean nothing here.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "SearchPanes/Related/HitLocationMap.h"
#include "SearchPanes/Related/VicintyDocumentsDlg.h"
#include "SearchPanes/SimilarDocumentsDlg.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"

#include <array>

class CDlgGeocodingTrefferControl : public QWidget, public CZavVisualisationAbstractDlg {
  Q_OBJECT
 public:
  // map: the map beside the titles, null when geocoding is off.
  CDlgGeocodingTrefferControl(QWidget* parent, CSimilarDocumentsDlg::Services services, const HitMapFactory& map);
  ~CDlgGeocodingTrefferControl() override;

  void OnClusterSelectionChanged(std::vector<int>, int, bool, bool, int) override {}
  void OnTimeSliceSelectionChanged(std::vector<int>, int, bool, bool, bool) override {}
  void DoClusterSelection(std::vector<int>) override {}
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int, int, bool) override {}
  void OnListLayoutChanged(QString) override {}
  void OnEntitySelectionChanged(const CEntityListState&, bool, bool) override {}
  TimeInterval GetCurrentInterval() override { return Viertelstunde; }
  // The window has no selection a menu could act on.
  QMenu* CreateContextMenu() override { return nullptr; }

  // The open hit; every one handed searches while the pane is open.
  void SetTreffer(IZavTreffer* hit);
  IZavTreffer* GetTreffer() const { return m_hit.get(); }
  // The search of the list the hits belong to.
  void SetSuche(IZavSuche* search);
  void SetViewAvailable(bool available);
  // The pane closed (true) or opened; an opened pane searches for the stored hit.
  void SetPaneCollapsed(bool collapsed);
  // Activates the window and, with a hit but no result yet, searches for it.
  void Refresh();
  void SetColors(const std::array<COLORREF, 6>& colours);
  CVicintyDocumentsDlg* Vicinity() const { return m_vicinity; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CVicintyDocumentsDlg* m_vicinity = nullptr;
  CComPtr<IZavTreffer> m_hit;
  CComPtr<IZavSuche> m_search;
};
