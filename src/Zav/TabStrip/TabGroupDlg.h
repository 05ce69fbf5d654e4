#pragma once
// The tab strip inside the tab header: the tabs of the open search tabs,
// grouped by search-tab type, laid out on one line (every tab a set of its
// own, reorderable, with a pinned new-window tab) or in stacked rows (one
// set per group). It creates one tab control per run of sets and turns their
// clicks, closes, drags, renames and menu choices into messages to its owner.
#include "Controls/common/ControlMessages.h"
#include "TabStrip/TabStripTypes.h"
#include "app/procedures/FolderChanges.h"
#include "app/procedures/FolderNameCache.h"
#include "uikit/AppMessage.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

class CMyXTPTabControl;
class CZavDoc;

class CTabGroupDlg : public QWidget, public ITabGroupDlg, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  struct Group {
    QString title;
    bool shown = true;
    COLORREF colour = 0;
    int mostTabs = 1;
    bool menuGroup = false;
  };
  struct Set;
  struct Tab {
    int key = -1;
    QString text;
    QString tooltip;
    bool closable = false;
    bool visible = true;
    bool deletable = false;
    Set* set = nullptr;
    int indexInSet = -1;
    int order = -1;
  };
  struct Set {
    int id = 0;
    std::vector<std::unique_ptr<Tab>> tabs;
    int index = -1;
    int group() const { return id & 0xFFFF; }
  };
  // Controls go away with deleteLater: a rebuild may start inside one of
  // their own mouse handlers.
  struct DeleteLater {
    void operator()(CMyXTPTabControl* control) const;
  };
  struct Placement {
    int firstSet = 0;
    int lastSet = -1;
    bool real = true;
    std::unique_ptr<CMyXTPTabControl, DeleteLater> control;
    zui::Rect rect;
    std::vector<zui::Rect> itemRects;
    std::vector<Tab*> tabList;
  };

  explicit CTabGroupDlg(QWidget* parent = nullptr);
  ~CTabGroupDlg() override;

  // The document whose search tabs the strip shows (for titles and renames).
  // The folders' names are read as the strip gets its document, before its menu first opens.
  void SetDocument(CZavDoc* document) {
    m_document = document;
    if (document) RefreshFolderNames();
  }

  // ----- owner operations -----
  void SetGroup(const QString& title, int index, COLORREF colour, int mostTabs, bool menuGroup);
  void SetGroupColor(int index, COLORREF colour);
  void SetGroupStates(const QString& text);
  void SetGroupMenu(bool on);
  void SetLook(int look);
  int GetLook() const { return m_look; }
  void SetSingleLine(bool singleLine) { m_singleLine = singleLine; }
  bool IsSingleLine() const { return m_singleLine; }
  bool SetBkColor(COLORREF colour);
  void AddTab(int group, int key, const QString& text, const QString& tooltip, bool closable, bool recalcNow,
              int position);
  void RemoveTab(int key);
  void RemoveAllTabs();
  void SetTabText(int key, const QString& text, const QString& tooltip);
  void SetClosable(int key, bool closable);
  void SetDeletable(int key, bool deletable);
  void ClearClosable();
  void SetSel(int key);
  // No tab selected and no band under one.
  void ClearSelection();
  int GetSel(int& group) const;
  int GetSelectedSetId() const { return m_selectedSetId; }
  int GetTabCount(int type) const;
  int GetKeyAt(int type, int n) const;
  std::vector<int> GetAllKeys() const;
  QString GetTabText(int key) const;
  QString GetTooltip(int key) const;
  QString GetSelTitle() const;
  int GetNextKey(int key, int step) const;
  void SelectNextOfType(int type, bool backwards);
  int GetLastSetOfType(int type) const;
  bool IsClosable(int key) const;
  bool IsDeletable(int key) const;
  bool IsGroupActive(int index) const;
  void PinSet(int setId);
  void FitWidth(int& width);
  // The strip's width in stacked rows at which no set's caption is cut: the
  // columns are of equal width, so the widest caption decides.
  int WidthShowingWholeTexts() const;
  void Recalc();

  // ----- what the owner paints and tests read -----
  zui::Rect GetSelectedItemRect() const { return m_selectedItemRect; }
  COLORREF GetSelectedGroupColor() const { return m_selectedGroupColor; }
  const std::vector<std::vector<Placement>>& Rows() const { return m_rows; }
  const std::vector<int>& StripOrder() const { return m_stripOrder; }
  int GetFirstVisible() const { return m_firstVisible; }
  int GetVisibleCount() const { return m_visibleCount; }
  bool HasOverflow() const { return m_overflow; }
  int SetCount() const { return static_cast<int>(m_sets.size()); }
  const Set* SetAt(int index) const { return index >= 0 && index < SetCount() ? m_sets[index].get() : nullptr; }
  const std::vector<Group>& Groups() const { return m_groups; }
  CMyXTPTabControl* ControlAt(int row, int placement) const;
  bool IsPollerLocked() const { return m_pollerLocked; }

  // ----- ITabGroupDlg -----
  bool QueryDeleteTab(const CTabLocation& location) override;
  void MsgCloseTab(const CTabLocation& location, bool remove) override;
  void MsgOnSize() override;
  bool MsgItemClick(const CTabLocation& location) override;
  std::vector<zui::Rect> GetItemRects(int& lastVisible) override;
  void MoveGroup(int from, int to) override;
  bool HasTabMenu(const CTabLocation& location) override;
  bool IsMenuGroupItem(const CTabLocation& location) override;
  QString GetNewTabText(int setIndex) override;
  bool CanAddTab(int setIndex) override;
  void RequestNewTab(int setIndex) override;
  QString GetTabTitle(int setIndex) override;
  void RenameTab(const CTabLocation& location, const QString& name, int setIndex) override;
  bool IsSetOfType(int setIndex, int type) override;
  void DropOnTab(int setIndex, HWND source) override;
  COLORREF GetSetColor(int setIndex) override;
  void GetGroupMenu(QMenu& menu) override;
  bool CanRename(int) override { return true; }
  COLORREF GetItemColor(const CTabLocation& location) override;
  COLORREF GetBkColor() override { return m_bkColor; }
  QWidget* GetHwnd() override { return this; }
  void SetBusy(bool) override {}

  // ----- menus and commands -----
  void BuildNewTabMenu(QMenu& menu);
  // The storage folders' names the menus and the header's new folder tab
  // read, fetched on a worker; `arrived` hears of each answer.
  CFolderNameCache& FolderNames() { return m_folderNames; }
  void RefreshFolderNames();
  void OnFolderNames(std::function<void()> arrived) { m_folderNamesArrived = std::move(arrived); }
  // The folder deletions and renames of the strip and its header, made on a worker.
  CFolderChanges& FolderChanges() { return m_folderChanges; }
  void OnCommand(UINT id);
  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  Set* FindSet(int id) const;
  Tab* FindTab(int key) const;
  Tab* TabAt(const CTabLocation& location) const;
  const Set* SetOfIndex(int setIndex) const;
  int TypeOfSet(const Set* set) const;
  void AddGroupSet(int id, int position);
  void ResetGroupPointers();
  void DoRemoveTab(Tab* tab, bool remove);
  void SelectItem(Placement& placement, Tab* tab, int row, int item);
  void BringToFront(Tab* clicked);
  void EnsureVisible(int setId);
  void OnTabSelChanging();
  // While the poller delivers (and holds its messages back meanwhile), the
  // tab change waits without holding up the window: true when it is tried
  // again in a moment, false once it has waited as long as the lock's own
  // time-out and goes on without the lock.
  bool WaitForPoller();
  void ReleasePoller();
  void OnGroupMenuCommand(UINT id);
  void OnNewTab(UINT id);
  void OnOpenAblage(UINT id);
  // "New folder": asked with the folders' names the worker read (read first when none are known).
  void OnNewAblage();
  void NewAblageNamesAnswered();
  // A folder tab renamed: the server renames the folder (deleting one of the
  // new name first when replaces) on a worker; the tab takes the name once it has.
  void RenameFolderTab(int key, const QString& from, const QString& to, bool replaces);
  void Trace(const char* step) const;
  // Layout (TabGroupLayout.cpp).
  bool NeedsTwoPerRow(const Set& set) const;
  int RowsNeeded(const Set& set) const;
  int TabsInRow(const Set& set, int row) const;
  void PlaceSets(int row, int first, int last);
  void CalcPositions();
  void ApplyPositions();
  void CreateTabControls();
  void DestroyTabControls();
  int FlagBits(const Tab& tab, bool deleteOption) const;

  std::vector<Group> m_groups;
  std::vector<std::unique_ptr<Set>> m_sets;
  std::vector<std::vector<Placement>> m_rows;
  std::vector<int> m_stripOrder;
  int m_selectedSetId = -1;
  int m_selectedKey = -1;
  int m_firstVisible = 0;
  int m_visibleCount = 0;
  int m_pinnedSetId = -1; // no set has a negative id
  bool m_overflow = false;
  int m_minTabWidth = 100;
  int m_maxTabWidth = 200;
  bool m_singleLine = false;
  int m_look = 0;
  bool m_groupMenu = false;
  QString m_lastGroupStates;
  bool m_recalculating = false;
  COLORREF m_bkColor = 0xFFFFFF;
  zui::Rect m_selectedItemRect;
  COLORREF m_selectedGroupColor = 0xFFFFFF;
  bool m_pollerLocked = false;
  QTimer m_pollerRetry;
  std::chrono::steady_clock::time_point m_pollerWaitSince;
  bool m_pollerWaiting = false;
  void FillFolderMenu(QMenu& folders);
  std::vector<QString> m_ablageNames;
  bool m_newAblageWaits = false; // "new folder" was chosen before the names were known
  CFolderNameCache m_folderNames;
  CFolderChanges m_folderChanges;
  std::function<void()> m_folderNamesArrived;
  QPointer<QMenu> m_folderMenu; // the new-tab menu's folders, refilled while open when the names come
  CZavDoc* m_document = nullptr;
};
