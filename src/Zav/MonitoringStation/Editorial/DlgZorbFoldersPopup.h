#pragma once
// CDlgZorbFoldersPopup: the folder list under the bar's editorial button:
// the recently used folders above the folder tree, a refresh button, and a
// drop target, so that hits dragged onto the button can be dropped straight
// onto a folder. Resting on a closed folder during a drag opens it after a
// second; near the tree's top or bottom sixth it scrolls. A choice goes to
// the owner as a folder index (onFolderSelected).
//
// The tree is loaded on the station's runner: once when the popup first
// shows (the middleware's kept tree), again from the server on refresh.
#include "MonitoringStation/Editorial/DlgZorbFolders.h"
#include "uikit/AppMessage.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class CExListBox;
class CZavButton;
class QLabel;

constexpr UINT WM_ZORBFOLDERS_LOADED = 0xA6E8; // wParam: generation; payload StationResult<ZorbFolderList>

class CDlgZorbFoldersPopup : public QFrame, public zui::AppMessageHandler {
 public:
  static constexpr int kAutoExpandMs = 1000, kAutoScrollMs = 50;
  static constexpr int kListHeight = 100, kTreeTop = 130;
  static constexpr int kDefaultWidth = 261, kDefaultHeight = 514; // 174 x 316 dialog units

  CDlgZorbFoldersPopup(QWidget* owner, ZorbFolderLoader loader);

  // The tree of the kept load (refresh false) or of the server (true); the
  // answer comes later. False when no load could be asked.
  bool Load(bool refresh);
  bool Loading() const { return m_loading; }
  // The last load's failure, empty after a good one.
  const QString& LoadError() const { return m_loadError; }

  // The recent list from folder ids, in order; the ids no folder of the
  // tree has are answered (the owner forgets them).
  std::vector<QString> SetRecent(const std::vector<QString>& ids);

  int GetTreeOverflow() const { return m_folders->GetContentOverflow(); }
  CDlgZorbFolders& Folders() const { return *m_folders; }
  CExListBox& Recent() const { return *m_recent; }
  CZavButton& RefreshButton() const { return *m_refresh; }
  // Called after each load (tests and the owner's sizing).
  std::function<void()> onLoaded;
  // A folder was chosen (by its index in the folder pane).
  std::function<void(int index)> onFolderSelected;

  // The drag's handlers, also for a drag the owner forwards (global points).
  void DragMoveAt(const QPoint& global);
  // source: the dragged hits' window (0: not a drop), told to whoever the
  // chosen folder goes to through DropSource.
  bool DropAt(const QPoint& global, HWND source = 0);
  // While a drop chooses a folder: the window its hits were dragged from.
  HWND DropSource() const { return m_dropSource; }
  void DragLeft();
  QTreeWidgetItem* HoverItem() const { return m_hover; }
  bool AutoScrolling() const { return m_scrollTimer.isActive(); }
  bool AutoExpandPending() const { return m_expandTimer.isActive(); }
  // The timers' work, called by them (tests call them directly).
  void OnAutoExpand();
  void OnAutoScroll();

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseRecent(int row, bool hide);
  void UpdateTip(const QPoint& global);

  ZorbFolderLoader m_loader;
  CExListBox* m_recent;
  CZavButton* m_refresh;
  QLabel* m_label;
  CDlgZorbFolders* m_folders;
  unsigned m_generation = 0;
  bool m_loading = false;
  QString m_loadError;
  QPoint m_lastDrag{-1, -1};
  QTreeWidgetItem* m_hover = nullptr;
  HWND m_dropSource = 0;
  QTimer m_expandTimer, m_scrollTimer;
};
