#pragma once
// CNevoSendDlg ("Versenden"): the station's send dialog. The user names one
// recipient of the chosen kind (a station, a colleague, an e-mail address or
// the editorial system), may add further and copy recipients, writes a note
// and ticks the station's standard notes. OK checks every name against the
// recipient directory, which the caller loaded before (on the station's
// worker), writes the recipients, subject, note and notes into the send
// record and keeps the e-mail addresses among the server's recipients; the
// caller then sends from the record.
#include "Send/RecipientDirectory.h"
#include "uikit/WinDefs.h"

#include <QDialog>

#include <functional>
#include <map>
#include <vector>

class CEditAutocomplete;
class CRecipientUserData;
class CSendData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// What the dialog is given: everything that needs the server was read before it opens.
struct NevoSendDlgEnvironment {
  bool kiv = false;
  std::vector<RecipientRecord> users;                       // the recipient users, in the connection's order
  std::vector<std::pair<QString, QString>> regions;         // (state name, address) for e-mail
  std::vector<std::pair<QString, QString>> standardNotes;   // (check-box text, note sent)
  // A station that the entry names: its short name, empty for none.
  std::function<QString(const QString& entry)> findStation = [](const QString&) { return QString(); };
  // NEVO_SELECT_EMAIL_SEND_CHECKBOX of the signed-in user.
  bool emailCopyPreset = false;
  bool disableExportNote = false; // [ZORB] DISABLE_EXPORT_NOTE
  // Keeps an address among the server's recipients (queued on the worker).
  std::function<void(const QString& address)> storeEmail = [](const QString&) {};
};

class CNevoSendDlg : public QDialog {
 public:
  enum : UINT {
    IDS_ONE_RECIPIENT = 1, IDS_INFO_TASKS = 7, IDS_NO_RECIPIENT = 982, IDS_NO_EMAIL = 945, IDS_NO_USER = 833,
    IDS_BAD_ADDRESS = 830, IDS_ONE_RESPONSIBLE = 974, IDS_NO_RESPONSIBLE = 372, IDS_TO_EMAIL = 794,
    IDS_TO_USER = 795, IDS_TO_STATION = 796, IDS_TO_ZORB = 797, IDS_TO_ZORB_FOLDER = 961, IDS_RESPONSIBLE = 962,
    IDS_CAPTION = 1040, IDS_MEMO = 55,
  };

  CNevoSendDlg(NevoSendDlgEnvironment environment, QWidget* parent);
  ~CNevoSendDlg() override;

  // Binds the record and fills the fields from it; presetTo: an e-mail
  // send's preset To text.
  void SetSendData(CSendData* data, const QString& presetTo = {});
  void accept() override;
  bool ValidateRecipients();

  // What tests and screenshots use.
  CEditAutocomplete* ToEdit() const { return m_to; }
  CEditAutocomplete* AdditionalEdit() const { return m_additional; }
  CEditAutocomplete* CcEdit() const { return m_cc; }
  QLineEdit* SubjectEdit() const { return m_subject; }
  QPlainTextEdit* NoteEdit() const { return m_note; }
  QListWidget* StandardNotes() const { return m_notes; }
  QCheckBox* AlsoEmail() const { return m_alsoEmail; }
  QLabel* KindPicture() const { return m_picture; }
  QLabel* Hint() const { return m_hint; }
  const std::map<QString, CRecipientUserData>& Recipients() const { return m_recipients; }

 private:
  void BuildRecipientMap();
  void ShowTargetKind();
  void AdjustLayout();
  bool ValidateEntry(const QString& entry);
  int ClassifyRecipient(QString& entry, bool toEntry);
  QString AddRecipient(QString entry, bool asTo);
  bool ResponsibleHasEmail(const QString& text) const;
  bool ZorbFolderMode() const;
  void Warn(const QString& text, QWidget* focus);

  NevoSendDlgEnvironment m_env;
  CSendData* m_pSendData = nullptr;
  int m_nTarget = 1;
  QString m_strPresetTo;
  std::map<QString, CRecipientUserData> m_recipients;
  std::vector<CRecipientUserData> m_recipientList; // the drop-downs' records

  QLabel *m_hint = nullptr, *m_picture = nullptr, *m_toLabel = nullptr, *m_additionalLabel = nullptr,
         *m_ccLabel = nullptr, *m_subjectLabel = nullptr, *m_noteLabel = nullptr;
  CEditAutocomplete *m_to = nullptr, *m_additional = nullptr, *m_cc = nullptr;
  QLineEdit* m_subject = nullptr;
  QPlainTextEdit* m_note = nullptr;
  QListWidget* m_notes = nullptr;
  QCheckBox* m_alsoEmail = nullptr;
  QPushButton *m_send = nullptr, *m_cancel = nullptr;
};
