#pragma once
// CNevoTabGroupDlg: the station's folder tabs on the program's own tab
// control. Three groups: the inbox, the named folders (sorted by name, the
// only ones renamed in place) and the completed list. The tabs keep that
// order: dragging a tab does not reorder them. A folder whose tab is not
// looked at flashes red for its new messages, on timers of its own.
#include "TabStrip/MyXTPTabControl.h"
#include "TabStrip/TabStripTypes.h"
#include "uikit/AppMessage.h"
#include "uikit/Timers.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class CNevoTabGroupDlg : public QWidget, public ITabGroupDlg, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  // One tab: the folders it shows (the inbox tab: the new messages and the
  // inbox), its caption and the name it sorts and is renamed by.
  struct Tab {
    std::vector<LONG> folders;
    QString caption;
    QString name;
  };
  enum Group { kInboxGroup, kNamedGroup, kCompletedGroup };
  static constexpr COLORREF kFlashColour = 255; // red
  static constexpr COLORREF kFilterColour = 0x00FFFF; // yellow, as the filter pane's band
  static constexpr UINT kFlashTimerBase = 100;
  static constexpr UINT kMenuTabBase = 41000; // the navigate button's menu: a tab each
  // To the list whose hits were dropped on a tab: wParam 0, lParam the folder.
  static constexpr UINT kMoveToFolderMessage = 0xA25E;

  explicit CNevoTabGroupDlg(QWidget* parent);
  ~CNevoTabGroupDlg() override;

  // The monitoring options the flashing reads (8: its seconds, 41: red afterwards).
  void SetOptionReader(std::function<LONG(int)> option) { m_option = std::move(option); }

  // Rebuilds the tabs from the groups; the folder on view stays selected
  // when it is still there (no notification for that).
  void SetTabs(std::vector<Tab> inbox, std::vector<Tab> named, std::vector<Tab> completed);
  // A new caption for one tab (its count moved); false when it was the same.
  // The tabs are laid out again once, by EndRelabel, after the last of them.
  bool Relabel(int tab, const QString& caption);
  void EndRelabel() { Relayout(); }
  int count() const { return static_cast<int>(m_flat.size()); }
  QString tabText(int tab) const;
  int currentIndex() const { return m_current; }
  // Selects a tab and tells it (currentChanged) when the selection changed.
  void setCurrentIndex(int tab);
  QRect tabRect(int tab) const;
  Group GroupOf(int tab) const;
  const std::vector<LONG>& FoldersOf(int tab) const;
  int TabOfFolder(LONG folder) const;
  CMyXTPTabControl* Control() const { return m_control; }

  // The visual alarm: the folder's tab turns red count times over the
  // flashing time (count 0 or less: once); looking at the tab ends it.
  void StartTabFlash(LONG count, LONG folder);
  // The folder's arrivals without the visual alarm: red until looked at.
  void Flag(LONG folder);
  bool IsTabRed(int tab) const;
  // A folder whose lists show a filter: its tab is drawn in the filter's yellow.
  void SetFiltered(LONG folder, bool filtered);
  bool IsTabFiltered(int tab) const;
  // The flash timer's interval of the folder, 0 when its tab does not flash.
  int FlashInterval(LONG folder) const;

  // ITabGroupDlg
  bool QueryDeleteTab(const CTabLocation&) override { return false; }
  void MsgCloseTab(const CTabLocation&, bool) override {}
  void MsgOnSize() override {}
  bool MsgItemClick(const CTabLocation& location) override;
  std::vector<zui::Rect> GetItemRects(int& lastVisible) override;
  void MoveGroup(int, int) override {} // the tabs keep the folders' order
  bool HasTabMenu(const CTabLocation&) override { return true; }
  bool IsMenuGroupItem(const CTabLocation&) override { return false; }
  QString GetNewTabText(int setIndex) override;
  bool CanAddTab(int) override { return m_canAdd; }
  void RequestNewTab(int setIndex) override;
  QString GetTabTitle(int setIndex) override;
  void RenameTab(const CTabLocation& location, const QString& name, int setIndex) override;
  // Every folder's tab takes hits dragged from a station list (type 5:
  // the kind of tab a list's hits are dropped on).
  bool IsSetOfType(int setIndex, int type) override;
  // The dragging list moves (with Shift: copies) its selection into the tab's folder.
  void DropOnTab(int setIndex, HWND source) override;
  COLORREF GetSetColor(int) override { return kGroupColour; }
  void GetGroupMenu(QMenu& menu) override;
  bool CanRename(int setIndex) override { return GroupOf(setIndex) == kNamedGroup && m_canAdd; }
  COLORREF GetItemColor(const CTabLocation& location) override;
  COLORREF GetBkColor() override { return 0xFFFFFF; }
  QWidget* GetHwnd() override { return this; }
  void SetBusy(bool) override {}

  // Whether the station can take a new folder or a rename (a connection is there).
  void SetCanChange(bool can) { m_canAdd = can; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 signals:
  void currentChanged(int tab);
  // The strip asks for a new folder.
  void newFolderRequested();
  // A named folder's tab was renamed in place to a valid name.
  void renameRequested(int tab, const QString& name);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static constexpr COLORREF kGroupColour = 0x96C8B4; // RGB(180, 200, 150)
  void Relayout();
  // Whether the groups hold the tabs there are, in their order, with other labels at most.
  bool SameFolders(const std::vector<Tab>& inbox, const std::vector<Tab>& named, const std::vector<Tab>& completed) const;
  void OnTimer(UINT id);
  // The tab looked at: its flashes and flags end.
  void Looked(int tab);
  LONG Option(int id, LONG fallback) const;

  CMyXTPTabControl* m_control = nullptr;
  std::vector<Tab> m_flat;
  std::vector<Group> m_groupOf;
  // The captions' widths as the last layout measured them, in the bold form
  // of m_normalFont.
  std::map<QString, int> m_measured;
  QFont m_normalFont;
  std::optional<QFontMetrics> m_metrics;
  std::map<QString, int> m_namesMeasured; // a label's text before its count
  std::array<int, 12> m_countAdvances{};   // '0'-'9', '/', ')' in that font; -1: not yet
  int CaptionWidth(const QString& caption);
  // What the items were last placed by: the widths, and the room, the first visible tab and the items' count.
  std::vector<int> m_laidOutWidths;
  std::array<int, 4> m_laidOutFrame{};
  int m_current = -1;
  int m_firstVisible = 0;
  bool m_canAdd = true;
  std::function<LONG(int)> m_option;
  struct Flash {
    bool red = true;
    LONG remaining = 0;
    int interval = 0;
    bool running = false;
  };
  // Publishes the rectangle of the tab whose alarm is on as the property "part:flashing".
  void PublishFlashing();
  std::map<LONG, Flash> m_flashes; // by folder
  std::set<LONG> m_flagged;
  std::set<LONG> m_filtered;
  zui::TimerSet m_timers;
};
