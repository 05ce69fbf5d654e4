#pragma once
// Deletes one of the user's own templates of a recherche: the user picks it
// in a box of his templates (never general or group templates of others); a
// template with an active alarm goes only after he confirms that the alarm
// goes with it. Every template of the picked name and owner is deleted.
#ifndef Q_MOC_RUN // C++20 that moc cannot read; moc needs nothing of it
#include "middleware/interfaces/IZavRecherche.h"
#endif

#include <QDialog>

class QComboBox;

class CSVDeleteDlg : public QDialog {
  Q_OBJECT
 public:
  CSVDeleteDlg(IZavRecherche* recherche, const QString& preselectName, const QString& preselectUser,
               QWidget* parent);
  ~CSVDeleteDlg() override;

  // The delete command: the chosen template deleted on the server (when the
  // user agrees); the dialog ends accepted whether or not one went.
  void OnDelete();
  QComboBox* Choice() const { return m_choice; }

 private:
  CComPtr<IZavRecherche> m_recherche;
  QComboBox* m_choice;
};
