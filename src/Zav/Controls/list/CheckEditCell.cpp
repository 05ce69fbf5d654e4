#include "Controls/list/CheckEditCell.h"

#include "Controls/list/ListControl.h"

namespace {
std::unique_ptr<QWidget> MakeCheckEdit(CZavListControl* list, DWORD options, const QString& text, bool marked,
                                       CZavListEntryItem* cell) {
  // Filled before it reports anywhere: the cell is still being made.
  auto dialog = std::make_unique<CCheckEditDlg>(nullptr, options, cell);
  dialog->SetText(text, false);
  dialog->SetCheck(marked);
  dialog->SetNotifyWindow(list);
  return dialog;
}
} // namespace

// The dialog keeps the cell's address only to name it in its messages.
CZavListEntryItemCheckEditDialog::CZavListEntryItemCheckEditDialog(UINT cellId, CZavListControl* list, DWORD options,
                                                                   const QString& text, bool marked)
    : CZavListEntryItemDialog(cellId, list, MakeCheckEdit(list, options, text, marked, this)) {}
