#pragma once
// CDlgZorbFolders: the editorial system's folder tree as a child pane,
// filtered by a name part over the tree it keeps between loads. Read-only
// folders show grey; they stay selectable and the caller refuses them. A
// choice (Enter, or a double click that opened or closed no branch) is sent
// to the parent as WM_ZORBFOLDER_SELECTED with the folder's index.
//
// The tree is read from the monitoring connection on the station's runner
// (ReadZorbFolders) and handed over with SetFolders on the user-interface
// thread; the pane itself never calls the server.
#include "Controls/trees/TreeCtrls.h"
#include "MonitoringStation/Editorial/ZorbFolderFilter.h"
#include "uikit/AppMessage.h"

#include <QWidget>

#include <functional>
#include <optional>

struct IZavNevoConnection;

constexpr UINT WM_ZORBFOLDER_SELECTED = 0xA295; // wParam: the folder's index

// The editorial tree as a load finds it; connected false: the monitoring
// connection was not signed in, and the kept tree stays as it is.
struct ZorbFolderList {
  bool connected = false;
  std::vector<ZorbFolderEntry> folders;
};

// Reads the tree below the connection's root folder in tree order (runner
// only: a refresh asks the server). Throws _com_error when the middleware fails.
ZorbFolderList ReadZorbFolders(IZavNevoConnection* connection, bool refresh);

// Asks for the tree on a worker; the result is posted to the window as the
// message with StationResult<ZorbFolderList> (wParam: the generation). False
// when it cannot be asked (no connection).
using ZorbFolderLoader = std::function<bool(HWND window, UINT message, unsigned generation, bool refresh)>;

class CDlgZorbFolders : public QWidget, public zui::AppMessageHandler {
 public:
  explicit CDlgZorbFolders(QWidget* parent);

  // The tree of a load; the shown tree follows with the current filter.
  void SetFolders(std::vector<ZorbFolderEntry> folders);
  bool HasFolders() const { return m_tree.has_value(); }
  // Shows the folders the filter lets through, all expanded; true when a
  // top-level folder is shown. Before any load nothing changes (false).
  bool Search(const QString& filter);
  const QString& Filter() const { return m_filter; }

  // The folder of an index (null outside the kept tree).
  const ZorbFolderEntry* Folder(int index) const;
  // The caret item's folder index, -1 without one.
  int GetSelectedFolder() const;
  QString GetSelectedFolderPath() const;
  // Makes the first folder of that id (tree order) the caret item at the
  // top of the view; an unknown id changes nothing.
  void SelectFolderId(const QString& id);
  // All items' height minus the view's: negative while everything fits.
  int GetContentOverflow() const;
  // Reports the caret item to the parent; false without one.
  bool ChooseSelected();

  CItemColorTreeCtrl* Tree() const { return m_view; }
  // The tree item of a folder index (null when not shown).
  HTREEITEM ItemOf(int index) const;
  static int IndexOf(HTREEITEM item);

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Insert(int index, HTREEITEM parent, const std::vector<char>& shown);

  CItemColorTreeCtrl* m_view;
  std::optional<CZorbFolderTree> m_tree;
  QString m_filter;
  // A branch opened or closed since the last click: a double click then chooses nothing.
  bool m_expanded = false;
};
