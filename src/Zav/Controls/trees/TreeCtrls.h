#pragma once
// The program's trees: selection and hover colours with saved expanded
// branches (CSelectionColorTreeCtrl), state images that act as check boxes
// with hot, pushed and fixed looks (CStateImageTreeCtrl), the tri-state check
// tree with propagation to parents and children (CTristateTreeCtrl, and the
// expert tree), expand/collapse buttons as state images
// (CExpandButtonTreeCtrl) and item text colours asked of the parent
// (CItemColorTreeCtrl). State images: 1-4 unchecked, 5-8 checked, 9-12
// mixed (normal, hot, pushed, fixed).
#include "Controls/pictures/ImageList.h"
#include "Controls/common/ItemData.h"

#include <QStringList>
#include <QTreeWidget>

#include <memory>
#include <vector>

using HTREEITEM = QTreeWidgetItem*;

constexpr int TVE_COLLAPSE = 1;
constexpr int TVE_EXPAND = 2;
constexpr int TVE_TOGGLE = 3;

class CSelectionColorTreeCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  enum Role { StateImageRole = Qt::UserRole + 60, ItemDataRole, KeyTextRole };

  explicit CSelectionColorTreeCtrl(QWidget* parent = nullptr);

  HTREEITEM InsertItem(const QString& text, HTREEITEM parent = nullptr, CItemData* data = nullptr);
  CItemData* GetItemData(HTREEITEM item) const;
  int GetStateImage(HTREEITEM item) const;
  void SetStateImage(HTREEITEM item, int state);

  virtual bool Expand(HTREEITEM item, int code);
  HTREEITEM FindChildByText(const QString& text, HTREEITEM parent, bool recursive) const;
  HTREEITEM FindItemByData(const void* data, HTREEITEM start) const;
  void GetExpandedPaths(QStringList& paths);
  void RestoreExpandedPaths(const QStringList& paths);
  virtual void CollectExpandedPaths(const QString& prefix, HTREEITEM item, QStringList& paths);
  virtual void ExpandPath(const QString& path, HTREEITEM parent);
  // The text an expanded path names the item by.
  virtual QString KeyText(HTREEITEM item) const { return item->text(0); }

  COLORREF m_selText, m_selFocusBk, m_selNoFocusBk;
  COLORREF m_hoverBk = CLR_NONE;

  // The image list of the state images (null: none).
  std::shared_ptr<const CImageList> m_stateImages;
  // The text colour of an item (the expert and colour trees override it).
  virtual COLORREF ItemTextColor(HTREEITEM item) const;
};

class CStateImageTreeCtrl : public CSelectionColorTreeCtrl {
  Q_OBJECT
 public:
  explicit CStateImageTreeCtrl(QWidget* parent = nullptr);

  int GetCheck(HTREEITEM item) const;
  bool IsChecked(HTREEITEM item) const;
  bool IsUnchecked(HTREEITEM item) const;
  bool IsChangeable(HTREEITEM item) const;
  void SetCheck(HTREEITEM item, int value);

  virtual void Notify(HTREEITEM item, UINT message) = 0;
  virtual bool CanCheck(HTREEITEM) const { return true; }
  virtual bool CanDelete(HTREEITEM) const { return false; }

  bool m_wholeRowToggles = false;
  HTREEITEM GetHotItem() const { return m_hotItem; }
  HTREEITEM GetPushedItem() const { return m_pushedItem; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool OnCheckRegion(QPoint point, HTREEITEM& item) const;
  void SetLook(HTREEITEM item, int offset); // 0 plain, 1 hot, 2 pushed

  HTREEITEM m_pushedItem = nullptr;
  HTREEITEM m_hotItem = nullptr;
};

class CTristateTreeCtrl : public CStateImageTreeCtrl {
  Q_OBJECT
 public:
  explicit CTristateTreeCtrl(QWidget* parent = nullptr, bool checkBoxes = true);

  void Notify(HTREEITEM item, UINT message) override;
  bool CanCheck(HTREEITEM item) const override;
  bool CanDelete(HTREEITEM item) const override;

  void SetCheckRecursive(HTREEITEM item, int value);
  void SetCheckFromItem(HTREEITEM start, int value);
  int GetGroupState(HTREEITEM item) const;
  void PropagateToParents(HTREEITEM start, HTREEITEM changed, int& state);
  void DisableUncheckable(HTREEITEM start);
  void CollectCheckedTexts(HTREEITEM start, QStringList& texts, const QString& excluded) const;
  void CollectAllTexts(HTREEITEM item, QStringList& texts) const;
  bool FindItemByText(HTREEITEM start, const QString& text, HTREEITEM& found) const;
  HTREEITEM InsertFixedItem(const QString& text, HTREEITEM parent, HTREEITEM after = nullptr);
  // The item's icon from the tree's icons: 0 closed folder, 1 open folder, 2 item.
  void SetItemImage(HTREEITEM item, int image);

 private:
  bool DisableLeaves(HTREEITEM item); // true when some leaf can be checked
  CImageList m_icons{16, 16};
};

class CExpertTreeCtrl : public CTristateTreeCtrl {
  Q_OBJECT
 public:
  explicit CExpertTreeCtrl(QWidget* parent = nullptr);
  COLORREF ItemTextColor(HTREEITEM item) const override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override {}
};

class CExpandButtonTreeCtrl : public CStateImageTreeCtrl {
  Q_OBJECT
 public:
  enum { MetaDescriptionRole = Qt::UserRole + 70 };
  explicit CExpandButtonTreeCtrl(QWidget* parent = nullptr);
  bool Expand(HTREEITEM item, int code) override;
  void Notify(HTREEITEM item, UINT message) override;
  // The search's meta description, "gesamt" when it is empty, the item text
  // for an item without a search.
  QString KeyText(HTREEITEM item) const override;
  void SetMetaDescription(HTREEITEM item, const QString& description);
};

class CItemColorTreeCtrl : public CSelectionColorTreeCtrl {
  Q_OBJECT
 public:
  using CSelectionColorTreeCtrl::CSelectionColorTreeCtrl;
  COLORREF ItemTextColor(HTREEITEM item) const override;
};
