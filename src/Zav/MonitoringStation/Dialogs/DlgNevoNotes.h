#pragma once
// "Notiz" ("Memo" in the Kiv edition): the note of a station message, shown
// with the message's number and title. The caller fills the three members,
// runs the dialog and reads the note after OK; where the note goes is the
// caller's. "Löschen" (CDlgNevoReceiverDelete): the member of a send-button
// group to delete, picked by its short name.
#include "platform/UserNotify.h"
#include "uikit/WinDefs.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <vector>

class CDlgNevoNotes : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1045, IDC_NUMBER = 1659, IDC_TITLE = 1660, IDC_NOTE = 1658;
  // kiv: the edition whose caption reads "Memo".
  explicit CDlgNevoNotes(bool kiv, QWidget* parent = nullptr);

  // Shows the members, and on OK takes the note back.
  int DoModal();
  void accept() override;
  // The members shown once the dialog runs (tests call it themselves).
  void UpdateControls();

  QString m_strMessageNumber;
  QString m_strTitle;
  QString m_strNote;

  QLineEdit* NumberEdit() const { return m_number; }
  QPlainTextEdit* TitleEdit() const { return m_title; }
  QPlainTextEdit* NoteEdit() const { return m_note; }

 private:
  QLineEdit* m_number = nullptr;
  QPlainTextEdit* m_title = nullptr;
  QPlainTextEdit* m_note = nullptr;
};

class CDlgNevoReceiverDelete : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1043, IDC_MEMBERS = 1662;
  explicit CDlgNevoReceiverDelete(QWidget* parent = nullptr);

  // The short names of the group's members, in the group's order (two of one name both show).
  void SetMembers(const std::vector<QString>& shortNames);
  int DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }
  void accept() override;
  // The chosen short name after OK; empty when none was chosen (nothing is deleted then).
  QString GetChosen() const { return m_strChosen; }
  QComboBox* Combo() const { return m_combo; }

 private:
  QComboBox* m_combo = nullptr;
  QString m_strChosen;
};
