/*
 * Opens the template dialogs modally over a pane, each inside RunGuarded, and hands the result
 * back as a bool. Saving and deleting first query the IUnknown they get for IZavRecherche and
 * return false, without a dialog, when that fails. InstallTemplateDialogs connects the save dialog
 * with the administration, sets the templates-changed handler and installs the one static dialogs
 * object.
 */
#include "Templates/ProgramTemplateDialogs.h"

#include "Templates/SVAdminDlg.h"
#include "Templates/SVDeleteDlg.h"
#include "Templates/SVSaveDlg.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateServices.h"
#include "uikit/ModalDialog.h"

#include <QDialog>

bool CProgramTemplateDialogs::SaveSearchAsTemplate(QWidget* parent, IUnknown* recherche, int kind,
                                                   IUnknown* suchvorlage, const QString& name, const QString& owner,
                                                   UINT command, QString& savedName) {
  CComQIPtr<IZavRecherche> session(recherche);
  CComQIPtr<IZavSuchvorlage> current(suchvorlage);
  if (!session || !current) return false;
  bool saved = false;
  RunGuarded(parent, [&] {
    zui::ModalDialog<CSVSaveDlg> dlg(session, kind, current, name, owner, parent, command);
    // The dialog is read only after Accepted and while Gone() is false; otherwise savedName keeps
    // its value.
    if (dlg->DoModal() != QDialog::Accepted || dlg.Gone()) return;
    savedName = NameOf(dlg->GetSuchvorlage());
    saved = true;
  });
  return saved;
}

bool CProgramTemplateDialogs::AdministerTemplates(QWidget* parent) {
  bool saved = false;
  RunGuarded(parent, [&] {
    zui::ModalDialog<CSVAdminDlg> dlg(parent);
    saved = dlg.Accepted();
  });
  return saved;
}

bool CProgramTemplateDialogs::DeleteTemplate(QWidget* parent, IUnknown* recherche, const QString& name,
                                             const QString& owner) {
  CComQIPtr<IZavRecherche> session(recherche);
  if (!session) return false;
  bool done = false;
  // Kept apart from done: a deletion that went through is announced even when Gone() is true,
  // though the caller then gets false.
  bool parentGone = false;
  RunGuarded(parent, [&] {
    zui::ModalDialog<CSVDeleteDlg> dlg(session, name, owner, parent);
    done = dlg.Exec() == QDialog::Accepted;
    parentGone = dlg.Gone();
  });
  // The open search centers read their templates anew.
  if (done) TemplateServices().TemplatesChanged();
  return done && !parentGone;
}

void InstallTemplateDialogs(std::function<void()> templatesChanged) {
  CSVSaveDlg::SetAdministration([](QWidget* parent) {
    int result = QDialog::Rejected;
    RunGuarded(parent, [&] {
      zui::ModalDialog<CSVAdminDlg> dlg(parent);
      result = dlg.Exec();
      if (dlg.Gone()) result = QDialog::Rejected;
    });
    return result;
  });
  SetTemplatesChangedHandler(std::move(templatesChanged));
  // Static, because SetTemplateDialogs gets its address, which must outlive this call.
  static CProgramTemplateDialogs dialogs;
  SetTemplateDialogs(&dialogs);
}
