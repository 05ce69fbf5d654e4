#include "Templates/ProgramTemplateDialogs.h"

#include "Templates/SVAdminDlg.h"
#include "Templates/SVSaveDlg.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateServices.h"

#include <QDialog>

bool CProgramTemplateDialogs::SaveSearchAsTemplate(QWidget* parent, IUnknown* recherche, int kind,
                                                   IUnknown* suchvorlage, const QString& name, const QString& owner,
                                                   UINT command, QString& savedName) {
  CComQIPtr<IZavRecherche> session(recherche);
  CComQIPtr<IZavSuchvorlage> current(suchvorlage);
  if (!session || !current) return false;
  CSVSaveDlg dlg(session, kind, current, name, owner, parent, command);
  if (dlg.DoModal() != QDialog::Accepted) return false;
  savedName = NameOf(dlg.GetSuchvorlage());
  return true;
}

bool CProgramTemplateDialogs::AdministerTemplates(QWidget* parent) {
  CSVAdminDlg dlg(parent);
  return dlg.exec() == QDialog::Accepted;
}

void InstallTemplateDialogs(std::function<void()> templatesChanged) {
  CSVSaveDlg::SetAdministration([](QWidget* parent) {
    CSVAdminDlg dlg(parent);
    return dlg.exec();
  });
  SetTemplatesChangedHandler(std::move(templatesChanged));
  static CProgramTemplateDialogs dialogs;
  SetTemplateDialogs(&dialogs);
}
