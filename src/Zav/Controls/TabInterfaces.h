#pragma once
// The interfaces through which windows reach the tab headers (Ctrl+Tab
// switching) and the tab strips' owners (the tab-group dialogs). The frame
// implements them; the controls only hold pointers of these types.
#include "uikit/WinDefs.h"

#include <QRect>
#include <QString>

#include <vector>

class QMenu;
class QWidget;

class ITabHeader {
 public:
  virtual ~ITabHeader() = default;
  // Ctrl held: +1 the next tab, -1 the previous one.
  virtual void SwitchTab(int direction) = 0;
  // Ctrl released.
  virtual void EndTabSwitch() = 0;
};

// One item of a tab control: its row, its placement in the row and its index.
struct TabLocation {
  int row = 0;
  int placement = 0;
  int item = -1;
};

// The callback interface of a tab strip, in the order of its operations.
class ITabGroupDlg {
 public:
  virtual ~ITabGroupDlg() = default;
  virtual bool QueryDeleteTab(const TabLocation& location) = 0;
  virtual void MsgCloseTab(const TabLocation& location, bool deleteTab) = 0;
  virtual void MsgOnSize() = 0;
  virtual bool MsgItemClick(const TabLocation& location) = 0;
  virtual std::vector<QRect> GetItemRects(int& lastVisible) = 0;
  virtual void MoveGroup(int from, int to) = 0;
  virtual bool HasTabMenu(const TabLocation& location) = 0;
  virtual bool IsMenuGroupItem(const TabLocation& location) = 0;
  virtual QString GetNewTabText(int setIndex) = 0;
  virtual bool CanAddTab(int setIndex) = 0;
  virtual void RequestNewTab(int setIndex) = 0;
  virtual QString GetTabTitle(int setIndex) = 0;
  virtual void RenameTab(const TabLocation& location, const QString& name, int setIndex) = 0;
  virtual bool IsSetOfType(int setIndex, int type) = 0;
  virtual void DropOnTab(int setIndex, QWidget* source) = 0;
  virtual COLORREF GetSetColor(int setIndex) = 0;
  virtual QMenu* GetGroupMenu() = 0;
  virtual bool CanRename(int setIndex) = 0;
  virtual COLORREF GetItemColor(const TabLocation& location) = 0;
  virtual COLORREF GetBkColor() = 0;
  virtual QWidget* GetHwnd() = 0;
  virtual void SetBusy(bool busy) = 0;
};
