#pragma once
// The cluster list: one row per cluster of the search with its time
// distribution as a small bar chart (every row on the same time axis), its
// hits, its keywords and a hit bar. The user picks, orders and sizes the
// columns (the layout goes to the host, which stores it, and comes back
// from it), selects clusters with mouse and keys, types a keyword's first
// letter to jump to its cluster, and hands the chosen clusters to the host
// with Enter or a double click. The tips name a cluster's keywords and
// hits, over a bar the slice's period and hits.
#include <QTreeView>

#include <functional>
#include <memory>

#include "Visualisation/ClusterListModel.h"
#include "Visualisation/ClusterListState.h"
#include "Visualisation/GenericClusterWnd.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/Commands.h"

class QMenu;

class CClusterListWnd : public QTreeView,
                        public IGenericClusterWnd,
                        public IGenericVisualisationWnd,
                        public zui::CommandTarget {
 public:
  using State = CClusterListState;

  CClusterListWnd(QWidget* parent, CZavVisualisationAbstractDlg* host);
  ~CClusterListWnd() override;

  // ----- generic view -----
  // Loading puts the rows back from the archive and scrolls the saved top row to the top.
  void Serialize(CArchive& ar) override;
  // Empties the rows only when the search or its content changed.
  void SetSearch(IZavSuche* search) override;
  void ResetData() override;
  zui::Size GetPictureSize() const override;
  int GetDataState() override;
  // Paints a copy sized to rect (null: the picture size); the window stays as it is.
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) override;
  // What DrawToDC paints now, kept by value (the rows, colours, widths and
  // the time header's texts) and painted when a paste asks for it.
  std::unique_ptr<IVisualisationPicture> TakePicture(QSize size, const QString& title) override;

  // The time column's header as read from the search: its plain title, or the
  // period's first and last label and the interval's name spread over a width.
  struct TimeHeaderParts {
    QString title;
    bool spread = false;
    QString first, name, last;
    // The header for a column of width, its texts measured with measure.
    QString For(int width, const std::function<int(const QString&)>& measure) const;
  };
  // The rows of copy in area, as the window of ownWidth shows them, in the colours of look.
  static void DrawList(State copy, const IGenericVisualisationWnd& look, int ownWidth, const TimeHeaderParts& timeHeader,
                       zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect& area);

  // ----- cluster view -----
  void UpdateClusters(bool rebuild) override;
  // point in the list's own area (below the header). Over a bar of the time
  // column: row | (bar + 1) << 16; elsewhere on a row the row; else -1.
  int HitTestCluster(zui::Point point) override;
  QString GetClusterTipText(int code) override;

  // Reads the clusters again when rebuild is set (or hint is not -1) and the search changed.
  void FillList(bool rebuild, int hint);
  // Mirrors a selection (the host's, or its clearing with {}, -1, -1);
  // scrollCode top row × 10000 + rows per page brings back the page the user saw.
  void SetSelection(std::vector<int> rows, int focusRow, int scrollCode);
  // A stored layout; applied now when the list is shown, else when it next is.
  void SetColumnLayout(const QString& layout);
  // What the column menu's command does: shows or hides the column titled commandId.
  bool ToggleColumnCommand(int commandId);
  // The header menu, filled for the columns as they are: one command per
  // column in display order (its title's string id), checked when shown.
  // Its commands go to the list, whose update pass disables the only
  // visible column's. The list owns it.
  QMenu* HeaderMenu();
  // The column commands (the list's own routing: the menu's owner is the list).
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& cmdUI) override;

  const State& GetState() const { return m_state; }
  const std::vector<int>& GetSelection() const { return m_state.selection; }
  // The rows selected in the list itself (a typed letter moves them without a report).
  std::vector<int> SelectedRows() const;
  const QString& GetLayoutText() const { return m_layoutText; }
  bool IsLayoutPending() const { return m_layoutPending; }
  QString TimeHeaderText() const;
  int HoverRow() const { return m_hoverRow; }
  int HoverSlice() const { return m_hoverSlice; }
  // Whether the list holds the mouse while a row is hovered, to see the pointer leave.
  bool IsMouseCaptured() const { return m_mouseCaptured; }
  int RowHeight() const;

  // The delegate's: paints one cell of a row.
  void PaintCell(zui::Dc* dc, const zui::Rect& cell, int row, int kind, bool selected);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyboardSearch(const QString& search) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Busy() const;
  bool Accepting() const;
  void ReadHeaderLayout(bool notify);
  void ApplyHeader();
  void ApplyColumnWidths();
  void RebuildCharts();
  void UpdateTimeHeader();
  // The time header for a column of width, its texts measured with measure.
  QString TimeHeaderTextFor(int width, const std::function<int(const QString&)>& measure) const;
  TimeHeaderParts TimeHeaderNow() const;
  void ScrollToPendingRow();
  void OnHeaderChanged();
  void OnSectionResized(int section, int oldSize, int newSize);
  void ClearHover();
  void CaptureMouse();
  void ReleaseMouse();
  void ResetRows();
  int ScrollCodeNow() const;
  int RowAt(const QPoint& point) const;

  State m_state;
  CClusterListModel* m_model = nullptr;
  int m_scrollCode = -1;
  int m_hoverCode = -1;
  int m_prevHoverCode = -1;
  int m_hoverRow = -1;
  int m_hoverSlice = -1;
  bool m_mouseCaptured = false;
  bool m_headerSync = true;
  bool m_layoutPending = false;
  bool m_headerDragged = false; // a resize or move of the header's own, read on the release
  QString m_layoutText;
  zui::CommandRouter* m_commands = nullptr; // a child: the header menu's routing
  QMenu* m_headerMenu = nullptr;            // a child
};
