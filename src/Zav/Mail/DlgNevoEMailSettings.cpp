/*
 * Edits the stored mail settings and answers whether they are enough to send mail. Load fills
 * members and controls from the store, FromControls reads the controls back, and SaveSettings
 * writes them out. The connection test runs on a worker with a copy of the account and comes back
 * as a posted message, matched by its generation number, so only the dialog's own thread touches
 * the widgets. The free functions at the end work on the application's store and open the dialog
 * when that store names no usable way to mail.
 */
#include "Mail/DlgNevoEMailSettings.h"

#include "Mail/AppEmailConnection.h"

#include "Mail/ZavMapi.h"
#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QCryptographicHash>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

namespace {
constexpr UINT WM_MAILBOXES_LISTED = 0xA5F6; // wParam: generation; payload: the answer
constexpr int kMsOptConnection = 31, kMsOptProfile = 32, kMsOptStore = 33, kMsOptMailbox = 34, kMsOptServer = 35,
              kMsOptUser = 36, kMsOptPassword = 37, kMsOptSender = 38;
constexpr UINT kMsCaption = 27800, kMsOutlook = 27801, kMsImap = 27802, kMsServer = 27803, kMsUser = 27804,
               kMsPassword = 27805, kMsSender = 27806, kMsMailbox = 27807, kMsTest = 27808, kMsOutlookGroup = 27809,
               kMsImapGroup = 27810, kMsListFailed = 27811, kMsIncomplete = 27812, kMsUserCancelled = 785;

// Made on the worker and moved into the message; a non-empty error means that names must not be
// used.
struct MailboxListAnswer {
  QStringList names;
  QString error;
};

// Without an application core each option reads as empty, so the settings then count as
// incomplete.
QString StoredMailOption(int id) {
  IAppCore* app = AppCore();
  return app ? QString::fromStdU16String(app->Parameters().Get_String(id).str()) : QString();
}

// Without an application core the value is dropped silently.
void PutMailOption(int id, const QString& value) {
  if (IAppCore* app = AppCore()) app->Parameters().Put_String(id, CString(value.toStdU16String()));
}

} // namespace

CDlgNevoEMailSettings::CDlgNevoEMailSettings(QWidget* parent, Use use, CParameterStore* store)
    : QDialog(parent), m_store(store) {
  setWindowTitle(zui::loadString(kMsCaption));
  auto* layout = new QVBoxLayout(this);

  auto* outlookGroup = new QGroupBox(zui::loadString(kMsOutlookGroup), this);
  auto* outlookLayout = new QVBoxLayout(outlookGroup);
  m_outlook = new QCheckBox(zui::loadString(kMsOutlook), outlookGroup);
  outlookLayout->addWidget(m_outlook);
  // Where the mail client's profiles and stores would be chosen: why there are none.
  const CZavMapi mapi;
  if (!mapi.IsMAPIDllInitialized()) {
    m_mapiState = new QLabel(CZavMapi::NotAvailableText(), outlookGroup);
    m_mapiState->setWordWrap(true);
    outlookLayout->addWidget(m_mapiState);
  }
  layout->addWidget(outlookGroup);

  auto* imapGroup = new QGroupBox(zui::loadString(kMsImapGroup), this);
  auto* grid = new QGridLayout(imapGroup);
  m_imap = new QCheckBox(zui::loadString(kMsImap), imapGroup);
  grid->addWidget(m_imap, 0, 0, 1, 2);
  // Sets the member passed by reference and appends to m_imapRows, so the order of the calls below
  // fixes the indexes that Load uses.
  auto addRow = [&](UINT text, QLineEdit*& edit, int row) {
    auto* label = new QLabel(zui::loadString(text), imapGroup);
    edit = new QLineEdit(imapGroup);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    m_imapRows.push_back({label, edit});
  };
  addRow(kMsServer, m_server, 1);
  addRow(kMsUser, m_user, 2);
  addRow(kMsPassword, m_password, 3);
  m_password->setEchoMode(QLineEdit::Password);
  addRow(kMsSender, m_sender, 4);
  m_test = new QPushButton(zui::loadString(kMsTest), imapGroup);
  grid->addWidget(m_test, 5, 0, 1, 2);
  m_mailboxLabel = new QLabel(zui::loadString(kMsMailbox), imapGroup);
  m_mailbox = new QComboBox(imapGroup);
  m_mailbox->setEditable(true);
  m_mailboxLabel->setBuddy(m_mailbox);
  grid->addWidget(m_mailboxLabel, 6, 0, 1, 2);
  grid->addWidget(m_mailbox, 7, 0, 1, 2);
  layout->addWidget(imapGroup);
  layout->addStretch(1);

  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(m_buttons);
  // Embedded, the dialog has no visible OK, so the page around it has to call SaveSettings itself.
  m_buttons->setVisible(use == Use::Modal);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_outlook, &QCheckBox::toggled, this, &CDlgNevoEMailSettings::UpdateEnabling);
  connect(m_imap, &QCheckBox::toggled, this, &CDlgNevoEMailSettings::UpdateEnabling);
  connect(m_test, &QPushButton::clicked, this, &CDlgNevoEMailSettings::OnTest);
  // A QDialog is a window of its own even with a parent; this flag makes it an ordinary child
  // widget.
  if (use == Use::Embedded) setWindowFlags(Qt::Widget);

  // The application's mail work threads: logout and the program's end stop and wait for them.
  m_runner = [](std::function<void()> job) { return RunMailWork(std::move(job)); };
  // Comes last because it fills the controls and indexes m_imapRows, which must exist by then.
  Load();
}

CDlgNevoEMailSettings::~CDlgNevoEMailSettings() = default;

void CDlgNevoEMailSettings::Load() {
  const QString connection = StoredOption(kMsOptConnection);
  // The option is one string holding either word or both, so each is searched for by itself.
  m_bOutlook = connection.contains(QStringLiteral("MAPI"));
  m_bImap = connection.contains(QStringLiteral("IMAP"));
  // No profiles or message stores here: the stored names are kept as they are.
  m_strProfile = StoredOption(kMsOptProfile);
  m_strMessageStore = StoredOption(kMsOptStore);
  m_mapiAllowed = CRegistry::GetPrivateProfileLong(u"NEVO", u"USEMAPI", 1) != 0;
  // A later save then writes the connection type without MAPI.
  if (!m_mapiAllowed) m_bOutlook = false;
  m_strServer = StoredOption(kMsOptServer);
  m_strUser = StoredOption(kMsOptUser);
  m_strPassword = StoredOption(kMsOptPassword);
  m_strSender = StoredOption(kMsOptSender);
  m_strRoleMailbox = StoredOption(kMsOptMailbox);
  m_fixedServer = QString::fromStdU16String(CRegistry::GetPrivateProfileStringEx(u"NEVO", u"IMAP_SMTP_SERVER", u"").str());
  const bool fixed = !m_fixedServer.isEmpty();
  // Indexes into m_imapRows: 0 is the server and 3 the sender. User and password stay visible
  // because the fixed server still needs them.
  for (std::size_t row : {std::size_t{0}, std::size_t{3}}) {
    m_imapRows[row].label->setVisible(!fixed);
    m_imapRows[row].field->setVisible(!fixed);
  }

  m_outlook->setEnabled(m_mapiAllowed);
  m_outlook->setChecked(m_bOutlook);
  m_imap->setChecked(m_bImap);
  m_server->setText(m_strServer);
  m_user->setText(m_strUser);
  m_password->setText(m_strPassword);
  m_sender->setText(m_strSender);
  m_mailbox->setEditText(m_strRoleMailbox);
  // Needed even after the setChecked calls: toggled fires only on a change, so a box that stays
  // unchecked would leave its rows enabled.
  UpdateEnabling();
}

void CDlgNevoEMailSettings::UpdateEnabling() {
  const bool imap = m_imap->isChecked();
  for (const Row& row : m_imapRows) {
    row.label->setEnabled(imap);
    row.field->setEnabled(imap);
  }
  // The button also stays off while a test runs, whichever box is toggled meanwhile.
  m_test->setEnabled(imap && m_testGeneration == 0);
  m_mailboxLabel->setEnabled(imap);
  m_mailbox->setEnabled(imap);
}

// Copies the controls into the members without storing anything. Hidden rows are read too and
// still hold the text that Load gave them.
void CDlgNevoEMailSettings::FromControls() {
  m_bOutlook = m_mapiAllowed && m_outlook->isChecked();
  m_bImap = m_imap->isChecked();
  m_strServer = m_server->text();
  m_strUser = m_user->text();
  m_strPassword = m_password->text();
  m_strSender = m_sender->text();
  m_strRoleMailbox = m_mailbox->currentText();
}

void CDlgNevoEMailSettings::SaveSettings() {
  FromControls();
  // Load searches for the words, so the space does no harm: both boxes give "MAPI IMAP", only the
  // second gives " IMAP", and neither gives a single space.
  PutOption(kMsOptConnection, (m_bOutlook ? QStringLiteral("MAPI") : QString()) + QLatin1Char(' ') +
                                (m_bImap ? QStringLiteral("IMAP") : QString()));
  // Profile and store have no controls here; writing back the loaded names keeps them.
  PutOption(kMsOptProfile, m_strProfile);
  PutOption(kMsOptStore, m_strMessageStore);
  PutOption(kMsOptMailbox, m_strRoleMailbox);
  // Under a fixed server the store reads that server in place of the user's
  // own: writing it back would replace the user's choice for good.
  if (m_fixedServer.isEmpty()) PutOption(kMsOptServer, m_strServer);
  PutOption(kMsOptUser, m_strUser);
  PutOption(kMsOptSender, m_strSender);
  // The settings store keeps it in the desktop's keyring, never in the clear.
  PutOption(kMsOptPassword, m_strPassword);
}

void CDlgNevoEMailSettings::accept() {
  SaveSettings();
  QDialog::accept();
}

// Tests what the controls show now, saved or not, apart from the mailbox, which is taken from the
// store. The answer arrives later in onAppMessage.
void CDlgNevoEMailSettings::OnTest() {
  if (m_testGeneration != 0) return;
  FromControls();
  MailAccount account;
  account.server = m_fixedServer.isEmpty() ? m_strServer : m_fixedServer;
  // With a fixed server the sender row is hidden, so the user name serves as the sender address.
  account.fromAddress = m_fixedServer.isEmpty() ? m_strSender : m_strUser;
  account.user = m_strUser;
  account.password = m_strPassword;
  account.mailbox = StoredOption(kMsOptMailbox);
  if (account.server.isEmpty() || account.user.isEmpty() || account.password.isEmpty()) {
    zui::messageBox(this, zui::loadString(kMsIncomplete), {}, MB_OK | MB_ICONWARNING);
    return;
  }
  // Counted up before use, so the first test is 1 and 0 stays free to mean that no test is
  // running.
  const unsigned generation = ++m_generation;
  const HWND self = zui::windowId(this);
  ImapSetup setup = m_imapSetup;
  // Captures copies and the window id rather than this, because the dialog may be closed before
  // the server answers.
  auto job = [self, generation, account, setup] {
    MailboxListAnswer answer;
    // An exception leaving the job would skip the post below; m_testGeneration would then stay set
    // and the button disabled.
    try {
      CZavImap imap(account);
      imap.notify = [](UINT, const QStringList&) {}; // the dialog tells the failure itself
      // Runs on the worker, so a setup function must not touch widgets.
      if (setup) setup(imap);
      // A failure without a text gets "?", since onAppMessage recognises a failure only by a
      // non-empty error.
      if (!imap.ListMailboxes(answer.names, &answer.error) && answer.error.isEmpty())
        answer.error = QStringLiteral("?");
    } catch (const std::exception& error) {
      answer.error = QString::fromUtf8(error.what());
    }
    zui::postAppMessage(self, WM_MAILBOXES_LISTED, generation, 0,
                        std::make_unique<zui::PayloadOf<MailboxListAnswer>>(std::move(answer)));
  };
  // Set before the job is handed over and taken back when the runner refuses it, because no answer
  // would then come to clear it.
  m_testGeneration = generation;
  if (!m_runner || !m_runner(std::move(job))) m_testGeneration = 0;
  UpdateEnabling();
}

LRESULT CDlgNevoEMailSettings::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_MAILBOXES_LISTED) return 0;
  // An answer that does not match the running test counts as handled but changes nothing. With no
  // test running the value is 0, which no first test carries.
  if (message.wParam != m_testGeneration) return 1;
  m_testGeneration = 0;
  UpdateEnabling();
  const MailboxListAnswer* answer = message.payloadAs<MailboxListAnswer>();
  if (!answer) return 1;
  m_mailbox->clear();
  if (!answer->error.isEmpty()) {
    zui::messageBox(this, zui::loadString(kMsListFailed).arg(answer->error), {}, MB_OK | MB_ICONERROR);
    return 1;
  }
  QStringList names = answer->names;
  names.sort(Qt::CaseInsensitive);
  m_mailbox->addItems(names);
  const QString stored = StoredOption(kMsOptMailbox);
  // Case matters: a stored "Archiv" does not match a listed "archiv". The row is then -1, nothing
  // is selected and the field is emptied, so the user has to choose again.
  const int row = m_mailbox->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
  m_mailbox->setCurrentIndex(row);
  m_strRoleMailbox = row >= 0 ? stored : QString();
  if (row < 0) m_mailbox->setEditText(QString());
  return 1;
}

// With a store of its own the dialog reads there and leaves the application's settings alone;
// PutOption makes the same choice for writing.
QString CDlgNevoEMailSettings::StoredOption(int id) const {
  if (!m_store) return StoredMailOption(id);
  return QString::fromStdU16String(m_store->Get_String(id).str());
}

void CDlgNevoEMailSettings::PutOption(int id, const QString& value) {
  if (!m_store) return PutMailOption(id, value);
  m_store->Put_String(id, CString(value.toStdU16String()));
}

// Looks at the application's stored values, so entries in an open dialog count only once they are
// saved.
bool MailSettingsComplete() {
  const QString type = StoredMailOption(kMsOptConnection);
  // The desktop's mail program needs no account of its own.
  if (type.contains(QStringLiteral("MAPI"))) return true;
  return type.contains(QStringLiteral("IMAP")) && ReadMailAccount().IsConfigured();
}

// Complete settings are answered first, on whatever thread the caller runs; the steps after that
// need the user-interface thread.
MailSettingsAnswer AskMailSettings(QWidget* parent) {
  if (MailSettingsComplete()) return MailSettingsAnswer::Complete;
  // Only the user-interface thread may ask; elsewhere the settings stay as they are.
  if (!qApp || QThread::currentThread() != qApp->thread()) return MailSettingsAnswer::Incomplete;
  // One question at a time: who asks while it is open (a window updating in
  // its loop) gets neither a second dialog nor a word; the open one answers.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && dynamic_cast<CDlgNevoEMailSettings*>(window)) return MailSettingsAnswer::Cancelled;
  // Created without a store, so OK saves to the application's settings, which the check at the end
  // reads again.
  CDlgNevoEMailSettings dialog(parent);
  if (dialog.exec() != QDialog::Accepted) {
    zui::messageBox(parent, zui::loadString(kMsUserCancelled), {}, MB_OK);
    return MailSettingsAnswer::Cancelled;
  }
  return MailSettingsComplete() ? MailSettingsAnswer::Complete : MailSettingsAnswer::Incomplete;
}

bool AskMailSettingsIfIncomplete(QWidget* parent) { return AskMailSettings(parent) == MailSettingsAnswer::Complete; }

QByteArray MailSettingsDigest() {
  QCryptographicHash digest(QCryptographicHash::Sha256);
  // Relies on the option ids running without a gap from 31 to 38; an option numbered outside that
  // range would not change the digest.
  for (int id = kMsOptConnection; id <= kMsOptSender; ++id) {
    digest.addData(StoredMailOption(id).toUtf8());
    // The zero byte separates the values: without it "ab" followed by "c" would give the same
    // digest as "a" followed by "bc".
    digest.addData(QByteArrayView("\0", 1));
  }
  return digest.result();
}
