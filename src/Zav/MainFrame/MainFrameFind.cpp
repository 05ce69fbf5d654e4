// The main frame's find dialog: one modeless dialog at a time, opened with
// the last find text and flags; its events go to the pane that has the focus,
// which follows the dialog itself or is asked to find the dialog's text.
#include "MainFrame/MainFrame.h"

#include "FrameManager/FrameServices.h"
#include "FrameManager/ZavFrameSetInfo.h"
#include "Dialogs/FindDialog.h"
#include "Panes/ZavDialogBase.h"

namespace {
CZavDialogBase* ActiveZavPane(CZavView* view) { return view ? dynamic_cast<CZavDialogBase*>(view->GetFocusPane()) : nullptr; }
} // namespace

CFindDialog* CMainFrame::FindDialog() const { return m_findDialog; }

void CMainFrame::ShowFindDialog() {
  if (m_findDialog) return;
  QString text;
  DWORD flags = 0;
  FrameServices().GetFindOptions(text, flags);
  auto* dialog = new CFindDialog(text, static_cast<int>(flags), m_view ? m_view->GetFocusPane() : nullptr, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &CFindDialog::findReplace, this, &CMainFrame::OnFindReplace);
  m_findDialog = dialog;
  dialog->show();
}

void CMainFrame::FindNext() {
  QString text;
  DWORD flags = 0;
  FrameServices().GetFindOptions(text, flags);
  if (text.isEmpty()) {
    ShowFindDialog();
    return;
  }
  if (CZavDialogBase* pane = ActiveZavPane(m_view)) pane->FindText(text, static_cast<int>(flags));
}

void CMainFrame::OnFindReplace(CFindDialog* dialog) {
  if (dialog != m_findDialog || !m_view) return;
  if (dialog->IsTerminating()) {
    FrameServices().PutFindOptions(dialog->GetFindString(),
                                   static_cast<DWORD>(dialog->Flags() & ~CFindDialog::FR_DIALOGTERM));
    m_findDialog = nullptr;
    // The list and text panes drop what they marked for the dialog.
    CZavFrameSetInfo& frameSet = m_view->GetFrameSetInfo();
    for (CFMDialogBase* pane : {frameSet.GetDlgList<CFMDialogBase>(), frameSet.GetDlgText<CFMDialogBase>()})
      if (auto* zavPane = dynamic_cast<CZavDialogBase*>(pane)) zavPane->OnFindReplace(nullptr);
    return;
  }
  if (CZavDialogBase* pane = ActiveZavPane(m_view)) {
    // A pane that does not follow the dialog itself is asked to find what it says;
    // find-next after it looks for the same.
    if (!pane->OnFindReplace(dialog) && dialog->FindNext()) {
      const int flags = dialog->Flags() & ~CFindDialog::FR_FINDNEXT;
      FrameServices().PutFindOptions(dialog->GetFindString(), static_cast<DWORD>(flags));
      pane->FindText(dialog->GetFindString(), flags);
    }
  }
  if (m_findDialog == dialog) dialog->activateWindow();
}
