#pragma once
// How the monitoring station reaches e-mail: through the desktop's mail
// program, through the station's own IMAP/SMTP account, or both. Modal, or
// embedded in the options' "E-Mail" page (without OK and Cancel, saved by
// the page). The connection test lists the account's mailboxes on a worker;
// a logon that fails shows the server's answer.
//
// [NEVO] USEMAPI 0 switches the desktop's mail program off; [NEVO]
// IMAP_SMTP_SERVER names a fixed server: the server and sender rows are then
// hidden (and saved with the values they were loaded with), the test uses
// that server and the user as sender.
#include "Mail/ZavImap.h"

#include "uikit/AppMessage.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QDialogButtonBox;

class CDlgNevoEMailSettings : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  enum : int {
    IDC_OUTLOOK = 1785, IDC_IMAP = 1784, IDC_SERVER = 1780, IDC_SERVER_LABEL = 1788, IDC_USER = 1778,
    IDC_USER_LABEL = 1789, IDC_PASSWORD = 1779, IDC_PASSWORD_LABEL = 1790, IDC_SENDER = 1798,
    IDC_SENDER_LABEL = 1797, IDC_MAILBOX = 1795, IDC_MAILBOX_LABEL = 1794, IDC_TEST = 1792,
  };
  // A job run on a worker (the station's runner where there is one); false when it was not taken.
  using Runner = std::function<bool(std::function<void()>)>;
  // Prepares the back-end of a test before it logs on (tests point it at their server).
  using ImapSetup = std::function<void(CZavImap&)>;

  enum class Use { Modal, Embedded };
  // store: the settings edited (null: the application's).
  explicit CDlgNevoEMailSettings(QWidget* parent = nullptr, Use use = Use::Modal, class CParameterStore* store = nullptr);
  ~CDlgNevoEMailSettings() override;

  void SetRunner(Runner runner) { m_runner = std::move(runner); }
  void SetImapSetup(ImapSetup setup) { m_imapSetup = std::move(setup); }

  // Writes every setting from the controls; OK runs it and closes.
  void SaveSettings();
  // Lists the account's mailboxes (button 1792).
  void OnTest();
  bool TestRunning() const { return m_testGeneration != 0; }

  QCheckBox* OutlookBox() const { return m_outlook; }
  QCheckBox* ImapBox() const { return m_imap; }
  QLineEdit* ServerEdit() const { return m_server; }
  QLineEdit* UserEdit() const { return m_user; }
  QLineEdit* PasswordEdit() const { return m_password; }
  QLineEdit* SenderEdit() const { return m_sender; }
  QComboBox* MailboxCombo() const { return m_mailbox; }
  QPushButton* TestButton() const { return m_test; }
  // The reason the mail client's profiles and stores cannot be chosen.
  QLabel* MapiStateLabel() const { return m_mapiState; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  void accept() override;

 private:
  void Load();
  QString StoredOption(int id) const;
  void PutOption(int id, const QString& value);
  void UpdateEnabling();
  void FromControls();
  struct Row {
    QLabel* label;
    QWidget* field;
  };

  QCheckBox* m_outlook = nullptr;
  QCheckBox* m_imap = nullptr;
  QLineEdit* m_server = nullptr;
  QLineEdit* m_user = nullptr;
  QLineEdit* m_password = nullptr;
  QLineEdit* m_sender = nullptr;
  QComboBox* m_mailbox = nullptr;
  QPushButton* m_test = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
  std::vector<Row> m_imapRows;
  QLabel* m_mailboxLabel = nullptr;
  QLabel* m_mapiState = nullptr;

  bool m_bOutlook = false, m_bImap = false;
  QString m_strProfile, m_strMessageStore;
  QString m_strServer, m_strUser, m_strPassword, m_strSender, m_strRoleMailbox;
  QString m_fixedServer;
  bool m_mapiAllowed = true;

  class CParameterStore* m_store = nullptr;
  Runner m_runner;
  ImapSetup m_imapSetup;
  unsigned m_generation = 0;
  unsigned m_testGeneration = 0;
};

// Whether the settings name a usable way to mail: the desktop's mail program,
// or the IMAP connection with server, user, password and sender.
bool MailSettingsComplete();
// When they do not: asks with the settings dialog (user-interface thread
// only); Cancel says "Benutzeraktion wurde abgebrochen." (and only that is
// told: whoever asked tells the rest). OK with settings still incomplete
// answers Incomplete, as does a call off the user-interface thread.
enum class MailSettingsAnswer { Complete, Incomplete, Cancelled };
MailSettingsAnswer AskMailSettings(QWidget* parent);
// The same, answering whether the settings are complete now.
bool AskMailSettingsIfIncomplete(QWidget* parent);
// A digest of the stored mail settings (never the settings themselves): who
// asked once for incomplete settings asks again only when it changes.
QByteArray MailSettingsDigest();
