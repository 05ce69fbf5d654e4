#pragma once
// A one-column list whose items carry check boxes with hover, pushed and
// fixed looks, keyboard handling, drag-and-drop reordering and a
// notification to the parent (WM_CHECKLIST_CHANGED) on every toggle. State
// images as list views count them: 1 unchecked, 2 hot, 3 pushed, 4 fixed
// unchecked, 5 checked, 6 hot, 7 pushed, 8 fixed checked.
#include "Controls/pictures/ImageList.h"
#include "Controls/common/ItemData.h"

#include <QListWidget>

#include <memory>

class CCheckListCtrl : public QListWidget {
  Q_OBJECT
 public:
  // Roles of an item: its state image and its item record (CItemData*).
  enum Role { StateImageRole = Qt::UserRole + 40, ItemDataRole };

  explicit CCheckListCtrl(QWidget* parent = nullptr, int minImageSize = 0);

  // Items as a list view has them.
  int InsertItem(int index, const QString& text, CItemData* data = nullptr, bool checked = false);
  int GetItemCount() const { return count(); }
  QString GetItemText(int item) const;
  CItemData* GetItemData(int item) const;
  int GetStateImage(int item) const;
  void SetStateImage(int item, int state);
  int GetSelectedItem() const;

  void SetCheck(int item, bool checked); // item -1: all
  bool GetCheck(int item) const;
  bool IsCheckable(int item) const;
  void SetCheckable(int item, bool checkable);
  int GetCheckStateAll(bool ignoreFixed) const;
  int FindItemByText(const QString& text) const;
  int MoveItemUp(int item);
  int MoveItemDown(int item);
  void InitControl();

  WPARAM m_notificationWParam = 0;
  bool m_selectionGuard = true;
  bool m_wholeRowToggles = true;
  bool m_dragReordering = true;
  COLORREF m_selFocusText, m_selFocusBk, m_selNoFocusText, m_uncheckedText, m_checkedText;
  int GetHotItem() const { return m_hotItem; }
  int GetPushedItem() const { return m_pushedItem; }
  const CImageList* CheckImages() const { return m_images.get(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

 private:
  friend class CCheckListDelegate;
  bool OnCheckRegion(QPoint point, int& item) const;
  bool IsFixed(int item) const;
  bool CanSelect(int item) const;
  void SelectOnly(int item);
  void Notify(int item, bool checked);
  int MoveItem(int item, int to);
  void SetLook(int item, int offset); // offset 0 plain, 1 hot, 2 pushed

  std::shared_ptr<const CImageList> m_images;
  int m_minImageSize;
  int m_hotItem = -1;
  int m_pushedItem = -1;
  int m_dragItem = -1;
  QPoint m_pressPoint;
  bool m_dragging = false;
};
