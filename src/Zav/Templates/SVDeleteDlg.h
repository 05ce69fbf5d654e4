#pragma once
// Deletes one of the user's own templates of a recherche: the user picks it
// in a box of his templates (never general or group templates of others); a
// template with an active alarm goes only after he confirms that the alarm
// goes with it. Every template of the picked name and owner is deleted.
#ifndef Q_MOC_RUN // C++20 that moc cannot read; moc needs nothing of it
#include "middleware/interfaces/IZavRecherche.h"
#endif

#include "Templates/TemplateWork.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;

class CSVDeleteDlg : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  CSVDeleteDlg(IZavRecherche* recherche, const QString& preselectName, const QString& preselectUser,
               QWidget* parent);
  ~CSVDeleteDlg() override;

  // The delete command: the chosen template is deleted on the server (when
  // the user agrees) on a worker, the buttons greyed meanwhile. The dialog
  // ends accepted when nothing was to go or the server let it go; a refusal
  // or a failed call is shown with the server's text and the dialog stays.
  void OnDelete();
  bool IsDeleting() const { return m_controls.Held(); }
  QComboBox* Choice() const { return m_choice; }
  QDialogButtonBox* Buttons() const { return m_buttons; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Not while the deletion runs: its answer must find the dialog.
  void reject() override;

 private:
  void DeletionEnded(const QString& refused);

  CComPtr<IZavRecherche> m_recherche;
  QComboBox* m_choice;
  QDialogButtonBox* m_buttons;
  CTemplateStepControls m_controls;
  WPARAM m_step = 0;
};
