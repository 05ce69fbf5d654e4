#include "Templates/ProgramTemplateDialogs.h"

#include "Templates/SVAdminDlg.h"
#include "Templates/SVDeleteDlg.h"
#include "Templates/SVSaveDlg.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateServices.h"

#include <QDialog>
#include <QPointer>

namespace {

// The dialogs live on the heap: a parent taken down while one is open (its
// pane closed, the program ending) deletes it as its child; otherwise this
// deletes it when the call is over.
struct DeleteWhenDone {
  QPointer<QObject> dialog;
  ~DeleteWhenDone() { delete dialog.data(); }
};

} // namespace

bool CProgramTemplateDialogs::SaveSearchAsTemplate(QWidget* parent, IUnknown* recherche, int kind,
                                                   IUnknown* suchvorlage, const QString& name, const QString& owner,
                                                   UINT command, QString& savedName) {
  CComQIPtr<IZavRecherche> session(recherche);
  CComQIPtr<IZavSuchvorlage> current(suchvorlage);
  if (!session || !current) return false;
  bool saved = false;
  RunGuarded(parent, [&] {
    const QPointer<CSVSaveDlg> dlg = new CSVSaveDlg(session, kind, current, name, owner, parent, command);
    const DeleteWhenDone cleanup{dlg.data()};
    if (dlg->DoModal() != QDialog::Accepted || !dlg) return;
    savedName = NameOf(dlg->GetSuchvorlage());
    saved = true;
  });
  return saved;
}

bool CProgramTemplateDialogs::AdministerTemplates(QWidget* parent) {
  bool saved = false;
  RunGuarded(parent, [&] {
    const QPointer<CSVAdminDlg> dlg = new CSVAdminDlg(parent);
    const DeleteWhenDone cleanup{dlg.data()};
    saved = dlg->exec() == QDialog::Accepted && dlg;
  });
  return saved;
}

bool CProgramTemplateDialogs::DeleteTemplate(QWidget* parent, IUnknown* recherche, const QString& name,
                                             const QString& owner) {
  CComQIPtr<IZavRecherche> session(recherche);
  if (!session) return false;
  bool done = false;
  bool parentGone = false;
  RunGuarded(parent, [&] {
    const QPointer<CSVDeleteDlg> dlg = new CSVDeleteDlg(session, name, owner, parent);
    const DeleteWhenDone cleanup{dlg.data()};
    done = dlg->exec() == QDialog::Accepted;
    parentGone = !dlg;
  });
  // The open search centers read their templates anew.
  if (done) TemplateServices().TemplatesChanged();
  return done && !parentGone;
}

void InstallTemplateDialogs(std::function<void()> templatesChanged) {
  CSVSaveDlg::SetAdministration([](QWidget* parent) {
    int result = QDialog::Rejected;
    RunGuarded(parent, [&] {
      const QPointer<CSVAdminDlg> dlg = new CSVAdminDlg(parent);
      const DeleteWhenDone cleanup{dlg.data()};
      result = dlg->exec();
      if (!dlg) result = QDialog::Rejected;
    });
    return result;
  });
  SetTemplatesChangedHandler(std::move(templatesChanged));
  static CProgramTemplateDialogs dialogs;
  SetTemplateDialogs(&dialogs);
}
