#pragma once
// The cluster web: the search as a circle in the middle, its clusters as
// circles around it joined by spokes, each circle's area growing with its
// hits. Hover outlines a circle and shows its whole label, the tip names a
// cluster's keywords, hits and period; mouse, arrows and Space select, and a
// double click or Enter hands the chosen clusters to the host. While the
// search is not clustered, a click or Space asks the host to cluster it.
#include "Visualisation/ClusterWebState.h"
#include "Visualisation/GenericClusterWnd.h"
#include "Visualisation/ItemSelectorWnd.h"

class CClusterWebWnd : public IItemSelectorWnd, public IGenericClusterWnd {
 public:
  using State = CClusterWebState;

  CClusterWebWnd(QWidget* parent, CZavVisualisationAbstractDlg* host);
  ~CClusterWebWnd() override;

  // ----- item selector -----
  int GetItemCount() override;
  zui::Rect GetItemsRect(int first, int last) override;
  zui::Rect GetItemRect(int index) override;
  int HitTest(zui::Point point) override;
  void OnLayout(int cx, int cy) override;
  void Draw(zui::Dc* dc) override;
  bool OnKey(int key) override;
  void OnSelectionChosen(std::vector<int> items, bool byKeyboard) override;
  void OnItemsActivated(std::vector<int> items) override;

  // ----- generic view -----
  void ResetData() override;
  int GetDataState() override;
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) override;
  // The circles as they stand, copied.
  std::unique_ptr<IVisualisationPicture> TakePicture(QSize size, const QString& title) override;
  void Serialize(CArchive& ar) override;

  // ----- cluster view -----
  void UpdateClusters(bool rebuild) override;
  int HitTestCluster(zui::Point point) override;
  QString GetClusterTipText(int cluster) override;

  const State& GetState() const { return m_state; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool AsksForClustering();

  State m_state;
  Qt::KeyboardModifiers m_keyModifiers;
};
