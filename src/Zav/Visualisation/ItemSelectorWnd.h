#pragma once
// The window base of the graphical views whose content is a row or field of
// pickable items: the selection with mouse and keys (CItemSelection), hover
// from mouse tracking, focus repaint, the context menu on a selected item,
// the layout deferred while the view is hidden and the archived selection.
// A view supplies the geometry and drawing and decides what a chosen
// selection means.
#include <QWidget>

#include "Visualisation/GenericVisualisationWnd.h"
#include "Visualisation/ItemSelection.h"

#include <vector>

class IItemSelectorWnd : public QWidget, public IGenericVisualisationWnd {
 public:
  class State {
   public:
    // Focus item, client rectangle, selection; the sizes are not archived.
    void Serialize(CArchive& ar);
    std::vector<int> m_selection;
    int m_nFocusItem = -1;
    zui::Rect m_rcClient;
    int m_cxLaidOut = -1;
    int m_cyLaidOut = -1;
    int m_cxCurrent = -1;
    int m_cyCurrent = -1;
  };

  explicit IItemSelectorWnd(QWidget* parent = nullptr);
  ~IItemSelectorWnd() override;

  virtual int GetItemCount() = 0;
  // The rectangle covering first..last; empty when they are not shown.
  virtual zui::Rect GetItemsRect(int first, int last) = 0;
  virtual zui::Rect GetItemRect(int index) = 0;
  virtual int HitTest(zui::Point client) = 0;
  // The arrow keys skip items that are not selectable.
  virtual bool IsItemSelectable(int /*index*/) { return true; }
  virtual void OnLayout(int cx, int cy) = 0;
  virtual void Draw(zui::Dc* dc) = 0;
  // First chance at every key; true: handled.
  virtual bool OnKey(int key) = 0;
  virtual void OnSelectionChosen(std::vector<int> items, bool byKeyboard) = 0;
  virtual void OnItemsActivated(std::vector<int> items) = 0;
  // What a change of the hovered item repaints for the item (-1: none);
  // the whole client area unless a view knows the item's own part.
  virtual zui::Rect GetHoverRepaintRect(int /*item*/) { return zui::Rect::fromQRect(rect()); }

  void Serialize(CArchive& ar) override;

  // Mirrors a selection made elsewhere; reports nothing.
  void SetSelection(std::vector<int> items, int focusItem);
  // Stores items and repaints what changed.
  void ShowSelection(std::vector<int> items);
  void SetFocusItem(int item);

  const std::vector<int>& GetSelection() const { return m_selState.m_selection; }
  int GetFocusItem() const { return m_selState.m_nFocusItem; }
  int GetHoverItem() const { return m_nHoverItem; }
  const State& GetSelectorState() const { return m_selState; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  // A left press that turned out to be no click: its release chooses nothing.
  void CancelPress() { m_rules.CancelPress(); }

  bool m_bDoubleBuffer = false;
  bool m_bTrackHover = false;
  bool m_bDragSelect = false;
  int m_nHoverItem = -1;
  int m_nLastHoverItem = -1;
  State m_selState;

 private:
  void Apply(const SelectionOutcome& outcome);
  void SyncRules();
  void RepaintRect(const zui::Rect& rect);
  CItemSelection::Items ItemsForKeys();

  CItemSelection m_rules;
  bool m_bPainting = false;
};
