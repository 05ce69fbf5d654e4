/*
 * Joins the hit-list dialog and the interface that hosts know in one class, so a host can drive
 * the list without depending on the dialog's own type. Most calls pass straight to the dialog
 * base; the ones for layout, options and colours bring in the settings. A second class registers
 * itself as the maker of these dialogs for its own lifetime.
 */
#pragma once
// The hit-list dialog behind IListDialog for hosts outside the hit-list
// area, and the maker the program installs for them. The user's options,
// column layouts and colours come from the hit lists' settings, as every
// hit list takes them.
#include "FrameManager/ListDialog.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"

// The forwarding overrides name the base class in their calls on purpose: without the qualifier
// each would call itself and recurse without end.
class CHostedTrefferListeDlg : public CZavTrefferListeDlg, public IListDialog {
 public:
  explicit CHostedTrefferListeDlg(QWidget* parent) : CZavTrefferListeDlg(parent) {}

  // Widget and command target are the same object as the dialog, so both references are valid just
  // as long as it is.
  QWidget& Widget() override { return *this; }
  zui::CommandTarget& Commands() override { return *this; }
  void SetTrefferCount(int count) override { CZavTrefferListeDlg::SetTrefferCount(count); }
  void AddNewTreffer(bool scroll) override { CZavTrefferListeDlg::AddNewTreffer(scroll); }
  void SetItem(int searchIndex, IZavTreffer* hit) override { CZavTrefferListeDlg::SetItem(searchIndex, hit); }
  void SetItemMissing(int searchIndex) override { CZavTrefferListeDlg::SetItemMissing(searchIndex); }
  void SetSelection(int searchIndex, bool select) override { CZavTrefferListeDlg::SetSelection(searchIndex, select); }
  int SelectTreffer(int searchIndex, bool scroll) override {
    return CZavTrefferListeDlg::SelectTreffer(searchIndex, scroll);
  }
  int GetCurTrefferIndex() override { return CZavTrefferListeDlg::GetCurTrefferIndex(); }
  int SelectedRowTreffer() override;
  void SwitchTrefferListenView(int messageListType, int displayMode) override {
    CZavTrefferListeDlg::SwitchTrefferListenView(messageListType, displayMode);
  }
  bool ShowFullViewAttachment(IZavTreffer* hit, int attachment) override {
    return CZavTrefferListeDlg::ShowFullViewAttachment(hit, attachment);
  }
  // Takes over the callback; a later call replaces the earlier one.
  void SetLeaveFullView(std::function<void()> leave) override { leaveFullView = std::move(leave); }
  void RestoreColumnLayout(const QString& columnSet, const QString& shownByDefault, int listType,
                           int displayMode) override;
  void StoreColumnLayout(int listType, int displayMode) override;
  void ApplyListOptions(int listType, int displayMode) override;
  void ApplyListColors() override;
};

// Installed while it lives.
class CHitListDialogs : public IListDialogs {
 public:
  CHitListDialogs();
  ~CHitListDialogs() override;
  // The object is registered by its address, so a copy would exist without being the installed
  // maker.
  CHitListDialogs(const CHitListDialogs&) = delete;
  CHitListDialogs& operator=(const CHitListDialogs&) = delete;

  // The caller owns the result. If parent becomes its Qt parent, the dialog must be released
  // before the parent goes, since Qt deletes children along with their parent.
  std::unique_ptr<IListDialog> MakeListDialog(QWidget* parent) override;
};
