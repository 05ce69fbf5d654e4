#pragma once
// The vocabulary of the tab header and its strip: the messages between the
// strip and its owner, the record they carry, the two callback interfaces
// and the place of one tab item in the strip's layout.
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QMenu;
class QWidget;

// The question before a folder of the same name is replaced (the header's new
// folder tab and a tab renamed in the strip both ask it).
constexpr UINT IDS_REPLACE_FOLDER = 582;

// Messages of the strip to its owner (the record's address in lParam where named).
constexpr UINT TAB_MSG_SELCHANGING = 0xA15F;
constexpr UINT TAB_MSG_SELCHANGED = 0xA160;   // lParam: TabRecord*
constexpr UINT TAB_MSG_CLOSED = 0xA161;       // wParam: delete flag, lParam: TabRecord*
constexpr UINT TAB_MSG_GROUPSCHANGED = 0xA162; // lParam: const QString* group states
constexpr UINT TAB_MSG_NEWTAB = 0xA163;       // wParam: set index (-1 none), lParam: type
constexpr UINT TAB_MSG_RELAYOUT = 0xA164;
// The storage folders' names read on a worker for the strip (wParam: the read's generation).
constexpr UINT TAB_MSG_FOLDERNAMES = 0xA167;
// To the strip: a folder deleted or renamed on a worker for it or its header
// (wParam: the change's generation, payload: the outcome).
constexpr UINT TAB_MSG_FOLDERCHANGED = 0xA168;
// To the owner: the user deleted a tab (wParam: BYTE* answer, lParam: TabRecord*).
// An owner that sets the answer deletes the folder behind it and removes the tab
// itself once the server has; otherwise the strip removes it and tells
// TAB_MSG_CLOSED with the delete flag.
constexpr UINT TAB_MSG_DELETEFOLDERTAB = 0xA169;
constexpr UINT TAB_MSG_DROP = 0xA271;      // to a dragged window: wParam const QString*, lParam type
constexpr UINT TAB_MSG_QUERYDRAG = 0xA26C;    // lParam: BYTE* answer
constexpr UINT TAB_MSG_ENDRENAME = 0xA26E;
constexpr UINT TAB_MSG_QUERYDELETE = 0xA26F;  // wParam: BYTE* answer, lParam: TabRecord*
constexpr UINT TAB_MSG_REFRESH = 0xA282;

// Commands of the strip's menus.
constexpr UINT ID_TABGROUP_FIRST = 33051;
constexpr UINT ID_TABGROUP_LAST = 33070;
constexpr UINT ID_NEWTAB_FIRST = 33071;
constexpr UINT ID_NEWTAB_LAST = 33090;
constexpr UINT ID_TAB_NEW = 33245;
constexpr UINT ID_TAB_RENAME = 33246;
constexpr UINT ID_OPEN_ABLAGE_FIRST = 33350;
constexpr UINT ID_OPEN_ABLAGE_LAST = 33550;
constexpr UINT ID_NEW_ABLAGE = 33551;

// A tab key and the group (type) of its set.
struct TabRecord {
  std::int32_t key;
  std::int32_t type;
};

// Where one item of a tab control stands in the strip's layout.
struct CTabLocation {
  int row = -1;
  int placement = -1;
  int item = -1;
};

// Ctrl+Tab between the open search tabs.
class ITabHeader {
 public:
  virtual ~ITabHeader() = default;
  virtual void SwitchTab(int direction) = 0;
  virtual void EndTabSwitch() = 0;
};

// What the strip's tab controls ask of their strip.
class ITabGroupDlg {
 public:
  virtual ~ITabGroupDlg() = default;
  virtual bool QueryDeleteTab(const CTabLocation& location) = 0;
  virtual void MsgCloseTab(const CTabLocation& location, bool remove) = 0;
  virtual void MsgOnSize() = 0;
  virtual bool MsgItemClick(const CTabLocation& location) = 0;
  virtual std::vector<zui::Rect> GetItemRects(int& lastVisible) = 0;
  virtual void MoveGroup(int from, int to) = 0;
  virtual bool HasTabMenu(const CTabLocation& location) = 0;
  virtual bool IsMenuGroupItem(const CTabLocation& location) = 0;
  virtual QString GetNewTabText(int setIndex) = 0;
  virtual bool CanAddTab(int setIndex) = 0;
  virtual void RequestNewTab(int setIndex) = 0;
  virtual QString GetTabTitle(int setIndex) = 0;
  virtual void RenameTab(const CTabLocation& location, const QString& name, int setIndex) = 0;
  virtual bool IsSetOfType(int setIndex, int type) = 0;
  virtual void DropOnTab(int setIndex, HWND source) = 0;
  virtual COLORREF GetSetColor(int setIndex) = 0;
  // Fills the menu of the navigate button.
  virtual void GetGroupMenu(QMenu& menu) = 0;
  virtual bool CanRename(int setIndex) = 0;
  virtual COLORREF GetItemColor(const CTabLocation& location) = 0;
  virtual COLORREF GetBkColor() = 0;
  virtual QWidget* GetHwnd() = 0;
  virtual void SetBusy(bool busy) = 0;
};

// Tells a refused folder call with its words; nothing when they are empty (told already).
void ShowFolderRefusal(QWidget* parent, const QString& text);

// Shows a popup menu at a screen point and returns the command id of the
// chosen item (0 for none). Tests replace it to choose without a real popup.
using PopupTracker = std::function<UINT(QMenu& menu, QPoint screenPoint)>;
UINT TrackPopup(QMenu& menu, QPoint screenPoint);
PopupTracker SetPopupTracker(PopupTracker tracker);

// The kit's blend: c2 moved amount/1000 of the way towards c1.
COLORREF LightColor(COLORREF c1, COLORREF c2, int amount);
