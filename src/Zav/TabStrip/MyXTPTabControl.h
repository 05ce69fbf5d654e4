#pragma once
// One tab control of the strip: a run of tab items with close and delete
// buttons, hover, reordering by dragging (single-line strips), a context
// menu, in-place renaming and a drop target for dragged program windows.
// It talks to its strip only through the strip's ITabGroupDlg.
#include "TabStrip/TabLook.h"
#include "TabStrip/TabStripTypes.h"
#include "uikit/AppMessage.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

// The rename edit: Enter keeps, Escape restores the starting text.
class CMyXTEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CMyXTEdit(QWidget* parent) : QLineEdit(parent) {}
  QString m_startText;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

class CMyXTPTabControl : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  // Item flag bits (the item's data value).
  static constexpr int kClosable = 1;
  static constexpr int kHotClose = 2;
  static constexpr int kDeletable = 4;
  static constexpr int kHotDelete = 8;

  struct Item {
    QString caption;
    QString tooltip;
    zui::Rect rect;
    int data = 0;
  };

  CMyXTPTabControl(ITabGroupDlg* owner, int row, int placement, int look, bool navigateButton);
  ~CMyXTPTabControl() override;

  bool Create(const zui::Rect& rect, QWidget* parent, int id);
  void SetAllowReorder(bool allow) { m_allowReorder = allow; }
  bool AllowsReorder() const { return m_allowReorder; }
  void SetBackgroundColor(COLORREF colour) { m_paintManager.Appearance().m_headerFill = colour; }

  int InsertItem(int index, const QString& caption);
  // Takes out every item (a rename or drag under way ends without effect).
  void DeleteAllItems();
  void SetItemTooltip(int index, const QString& tooltip);
  void SetItemRect(int index, const zui::Rect& rect);
  void SetItemData(int index, int data);
  void SetItemCaption(int index, const QString& caption);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  const Item& GetItem(int index) const { return m_items[index]; }
  void SetCurSel(int index);
  int GetCurSel() const { return m_selected; }
  int GetHotItem() const { return m_hot; }
  int HitTest(QPoint point) const;
  CTabLocation Location(int item) const { return {m_row, m_placement, item}; }
  const CNavigateButtonArrowConfig* GetNavigateButton() const { return m_navigate.get(); }
  const CMyXTPTabPaintManager& PaintManager() const { return m_paintManager; }
  // The tool tip at a point (close and delete buttons have their own).
  QString TooltipAt(QPoint point) const;
  // The insertion marker of a running drag (empty when none).
  zui::Rect GetDropMarker() const { return m_marker; }
  bool IsDragging() const { return m_drag.active; }

  void StartRename(int item);
  void FinishRename();
  CMyXTEdit* RenameEdit() const { return m_renameEdit; }
  // The characters the rename edit takes (100 unless told).
  void SetRenameMaxLength(int length) { m_renameMaxLength = length; }
  // Handed to a dragged window when it is asked whether it may be dropped;
  // set, a drag may go over any tab, not only over a folder's.
  void SetDropFlag(int flag) { m_dropFlag = flag; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // How far a tab's drawing may reach past its rectangle (its outline).
  static constexpr int kItemSpill = 2;
  // Draws the area of a tab again, its outline included.
  void UpdateItemArea(const zui::Rect& rect);
  void ItemClick(int item);
  void ShowContextMenu(int item, QPoint globalPos);
  void UpdateHover(QPoint point);
  void EndDrag(bool apply);
  int DropTargetAt(QPoint point) const;

  ITabGroupDlg* m_owner;
  int m_row;
  int m_placement;
  CMyXTPTabPaintManager m_paintManager;
  std::unique_ptr<CNavigateButtonArrowConfig> m_navigate;
  std::vector<Item> m_items;
  int m_selected = -1;
  int m_dropFlag = 0;
  int m_hot = -1;
  int m_contextItem = -1;
  int m_renamingItem = -1;
  QPointer<CMyXTEdit> m_renameEdit;
  int m_renameMaxLength = 100;
  bool m_allowReorder = false;
  struct Drag {
    bool active = false;
    bool moved = false;
    int item = -1;
    int target = -1;
    int lastVisible = -1;
    QPoint start;
  } m_drag;
  zui::Rect m_marker;
};
