#include "MonitoringStation/FrameWndNevo.h"

#include "Dialogs/FindDialog.h"
#include "FrameManager/FrameServices.h"
#include "Panes/ZavDialogBase.h"


// The station's find dialog and its finds in the lists.

void CFrameWndNevo::OpenFindDialog() {
  if (m_findDialog) return;
  QString text;
  DWORD flags = 0;
  FrameServices().GetFindOptions(text, flags);
  auto* owner = ActiveListPane();
  auto* dialog = new CFindDialog(text, static_cast<int>(flags != 0 ? flags : CFindDialog::FR_DOWN), owner, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &CFindDialog::findReplace, this, &CFrameWndNevo::OnFindReplace);
  m_findDialog = dialog;
  dialog->show();
}

void CFrameWndNevo::FindNext() {
  QString text;
  DWORD flags = 0;
  FrameServices().GetFindOptions(text, flags);
  if (text.isEmpty()) {
    OpenFindDialog();
    return;
  }
  if (CZavDialogBase* pane = ActiveListPane()) pane->FindText(text, static_cast<int>(flags));
}

void CFrameWndNevo::OnFindReplace(CFindDialog* dialog) {
  if (dialog != m_findDialog) return; // another window's dialog
  if (dialog->IsTerminating()) {
    FrameServices().PutFindOptions(dialog->GetFindString(),
                                   static_cast<DWORD>(dialog->Flags() & ~CFindDialog::FR_DIALOGTERM));
    m_findDialog = nullptr;
    // The lists drop what they marked for the dialog.
    for (QWidget* widget : m_view ? m_view->AllListWidgets() : std::vector<QWidget*>{})
      if (auto* list = dynamic_cast<CZavDialogBase*>(widget)) list->OnFindReplace(nullptr);
    return;
  }
  CZavDialogBase* pane = ActiveListPane();
  if (!pane) return;
  // A list that does not follow the dialog itself is asked to find what it says;
  // find next after it looks for the same.
  if (!pane->OnFindReplace(dialog) && dialog->FindNext()) {
    const int flags = dialog->Flags() & ~CFindDialog::FR_FINDNEXT;
    FrameServices().PutFindOptions(dialog->GetFindString(), static_cast<DWORD>(flags));
    pane->FindText(dialog->GetFindString(), flags);
  }
  dialog->activateWindow();
}
