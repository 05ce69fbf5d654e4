#pragma once
// The hit-list dialog as a window outside the hit-list area hosts it (the
// alarm window, the full-text pane's attachment list): made through the
// maker the program installs at start, driven through this interface, and
// answered as its host through ITrefferListeHost and the messages of
// FrameManager/ListDialogMessages.h. The user's list options, layouts and
// colours it takes from the settings itself, so a host needs none of them.
#include <QString>

#include <functional>
#include <memory>

class QWidget;
struct IZavTreffer;

namespace zui {
class CommandTarget;
}

class IListDialog {
 public:
  virtual ~IListDialog() = default;
  // The dialog's window, a child of the host it was made for.
  virtual QWidget& Widget() = 0;
  // The commands of the shown presentation.
  virtual zui::CommandTarget& Commands() = 0;

  // ----- rows and hits -----
  virtual void SetTrefferCount(int count) = 0;
  // One row more at the end; scroll brings it into view.
  virtual void AddNewTreffer(bool scroll) = 0;
  virtual void SetItem(int searchIndex, IZavTreffer* hit) = 0;
  virtual void SetItemMissing(int searchIndex) = 0;
  virtual void SetSelection(int searchIndex, bool select) = 0;
  virtual int SelectTreffer(int searchIndex, bool scroll) = 0;
  // The current hit's search index, -1 without one.
  virtual int GetCurTrefferIndex() = 0;
  // The search index of the hit on the shown presentation's selected row, -1 without one.
  virtual int SelectedRowTreffer() = 0;

  // ----- presentation -----
  virtual void SwitchTrefferListenView(int messageListType, int displayMode) = 0;
  // Shows one attachment of the hit across the dialog (the full view).
  virtual bool ShowFullViewAttachment(IZavTreffer* hit, int attachment) = 0;
  // What leaving the full view (Esc, back) does instead of showing another presentation.
  virtual void SetLeaveFullView(std::function<void()> leave) = 0;

  // ----- the user's settings -----
  // The columns on offer and the shown ones: the layout stored for the list
  // type and display mode, or shownByDefault while none is stored.
  virtual void RestoreColumnLayout(const QString& columnSet, const QString& shownByDefault, int listType,
                                   int displayMode) = 0;
  // Stores the shown columns for the list type and display mode.
  virtual void StoreColumnLayout(int listType, int displayMode) = 0;
  // The user's appearance and behaviour options as the hit lists of that type take them.
  virtual void ApplyListOptions(int listType, int displayMode) = 0;
  // The user's list colours.
  virtual void ApplyListColors() = 0;
};

class IListDialogs {
 public:
  virtual ~IListDialogs() = default;
  // A new dialog as a child of parent; parent answers it as its host.
  virtual std::unique_ptr<IListDialog> MakeListDialog(QWidget* parent) = 0;
};

// The maker the program installed; null before it did (a host then shows no list).
IListDialogs* ListDialogs();
void SetListDialogs(IListDialogs* dialogs);
