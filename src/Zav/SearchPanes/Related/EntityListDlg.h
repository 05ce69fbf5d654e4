#pragma once
// The persons or the locations the server found in the hits of a search:
// one page of entities, each a row with its name and the number of hits
// that name it, spread over up to ten side-by-side lists, with a paging
// button at either edge. Every change of the choice goes to the host as a
// copy of the state; the host turns it into a hit list. Everything here runs
// on the user-interface thread and reads only what the search already holds.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "SearchPanes/Related/EntityListState.h"
#include "Visualisation/GenericClusterWnd.h"
#include "Visualisation/GenericVisualisationWnd.h"

#include <array>

class CLineColorListCtrl;
class CStateButton;
class QLabel;
class QStandardItemModel;

class CEntityListDlg : public QWidget, public IGenericVisualisationWnd, public IGenericClusterWnd {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 828;
  static constexpr int IDC_PAGE_BACK = 1389, IDC_PAGE_FORWARD = 1390;
  static constexpr int IDC_HEADER_LEFT = 1467, IDC_HEADER_RIGHT = 1468;
  static constexpr int IDC_FIRST_LIST = 840;
  static constexpr int kMaxLists = 10;
  enum ColourIndex { kEvenName, kEvenHits, kOddName, kOddHits, kHeaderBack, kHeaderText };

  // kind 0 persons, 1 locations; the host is the dialog the choice goes to (may be null).
  CEntityListDlg(QWidget* parent, int kind, CZavVisualisationAbstractDlg* host);
  ~CEntityListDlg() override;

  // The type the search names the entities of this kind by (empty for another kind).
  static QString TypeOfKind(int kind);
  const QString& Type() const { return m_type; }

  // ----- the views' interface -----
  void SetSuche(IZavSuche* search);
  IZavSuche* GetSuche() const { return m_state.search.get(); }
  void ResetData() override {}
  int GetDataState() override;
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) override;
  void UpdateClusters(bool rebuild) override;
  int HitTestCluster(zui::Point) override { return -1; }
  QString GetClusterTipText(int) override { return {}; }

  void ClearView();
  void Refresh();
  void SetColors(const std::array<COLORREF, 6>& colours);
  CEntityListState GetState() const { return m_state; }
  void SetState(const CEntityListState& state);
  bool HasSelection() const { return !m_state.chosen.empty(); }
  bool IsReady() const { return m_ready; }
  void SetListFont(const QFont* font);
  bool Activate(bool active);
  // Lays the window out for its size (-1, -1: the current one).
  void Relayout(int width = -1, int height = -1);

  // ----- what the tests and the hosts look at -----
  int ListsInUse() const { return m_listCount; }
  int ListsCreated() const;
  CLineColorListCtrl* List(int slot) const { return m_lists[static_cast<std::size_t>(slot)]; }
  int RowsPerPage() const;
  CStateButton* BackButton() const { return m_back; }
  CStateButton* ForwardButton() const { return m_forward; }
  QLabel* LeftHeader() const { return m_headerLeft; }
  bool ListsShown() const { return m_listsShown; }
  QString StatusText();
  void PageBack();
  void PageForward();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateLists(int count);
  void ColourList(int slot);
  void MeasureNameWidth();
  void FitColumns();
  void ShowLists(bool shown);
  void OnRowSelection(int slot, const QModelIndex& row, bool selected);
  bool IsClustered() const;
  bool IsBusy() const;
  int32_t EntityCount() const;
  int RowHeight() const;

  int m_kind;
  QString m_type;
  CStateButton* m_back = nullptr;
  CStateButton* m_forward = nullptr;
  int m_backWidth = 0;
  int m_forwardWidth = 0;
  QLabel* m_headerLeft = nullptr;
  QLabel* m_headerRight = nullptr;
  std::array<CLineColorListCtrl*, kMaxLists> m_lists{};
  std::array<QStandardItemModel*, kMaxLists> m_models{};
  int m_listCount = 1;
  int m_nameWidth = 50;
  QFont m_listFont;
  bool m_hasListFont = false;
  std::array<COLORREF, 6> m_colours;
  bool m_notify = true;
  bool m_ctrlHeld = false; // of the last press in a list
  bool m_ready = false;
  bool m_active = false;
  bool m_nameMeasured = false;
  bool m_listsShown = true;
  CEntityListState m_state;
};
