#include "Mail/ZavImap.h"

#include "Mail/EmbeddedImages.h"
#include "Mail/ImapSession.h"
#include "Mail/MimeParser.h"
#include "Mail/PrivateFile.h"

#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "FrameManager/FormatText.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace {
constexpr UINT kStringAttachmentNotSaved = 979, kStringConnectFailed = 980, kStringLoginFailed = 981;
// A mail saved as a file is read whole into memory first: no bigger.
constexpr qint64 kMaxMailFileBytes = 50LL * 1024 * 1024;
constexpr int kOptionImapMailbox = 34, kOptionImapServer = 35, kOptionImapUser = 36, kOptionImapPassword = 37,
              kOptionImapFrom = 38;
} // namespace

bool MailAccount::IsConfigured() const {
  return !server.isEmpty() && !user.isEmpty() && !password.isEmpty() && !fromAddress.isEmpty();
}

MailAccount ReadMailAccount() {
  MailAccount account;
  IAppCore* app = AppCore();
  if (!app) return account;
  CParameterStore& store = app->Parameters();
  auto text = [&](int id) { return QString::fromStdU16String(store.Get_String(id).str()); };
  account.server = text(kOptionImapServer);
  account.user = text(kOptionImapUser);
  account.password = text(kOptionImapPassword);
  account.fromAddress = text(kOptionImapFrom);
  account.mailbox = text(kOptionImapMailbox);
  const CString server = CRegistry::GetPrivateProfileStringEx(u"NEVO", u"IMAP_SMTP_SERVER", u"");
  if (!server.IsEmpty()) {
    account.server = QString::fromStdU16String(server.str());
    account.fromAddress = account.user;
  }
  return account;
}

CZavImap::CZavImap() {
  if (const LONG tls = CRegistry::GetPrivateProfileLong(u"ZAV", u"IMAPSSL", 0); tls != 0)
    SetImapPort(tls > 1 && tls <= 65535 ? static_cast<int>(tls) : 993, true);
  SetCaFile(QString::fromStdU16String(CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"CAFILE", u"").str()));
}

bool CZavImap::Setup(MailAccount account) {
  account.mailbox.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  m_account = std::move(account);
  return true;
}

bool CZavImap::SendMail(OutgoingMail mail, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!IsConfigured()) return fail(QStringLiteral("the mail account is not complete"));
  mail.from = m_account.fromAddress;
  QByteArray message;
  QString why;
  if (!BuildMimeMessage(mail, message, why)) return fail(why);
  SmtpEndpoint endpoint;
  endpoint.host = m_account.server;
  endpoint.port = m_smtpPort;
  endpoint.user = m_account.user;
  endpoint.password = m_account.password;
  endpoint.caFile = m_caFile;
  endpoint.cancel = m_cancel;
  const SmtpResult result = SendSmtpMessage(endpoint, mail.from, mail.Recipients(), message);
  return result.sent || fail(result.error);
}

namespace {

// The mailbox as the server names it (the record and the settings keep "\\" doubled).
QString ServerMailbox(QString mailbox) { return mailbox.replace(QStringLiteral("\\\\"), QStringLiteral("\\")); }

} // namespace

bool CZavImap::CanFetch() const {
  return m_fetchAllowed || m_account.server != m_lastLogon.server || m_account.user != m_lastLogon.user ||
         m_account.password != m_lastLogon.password;
}

ImapEndpoint CZavImap::Endpoint() const {
  ImapEndpoint endpoint;
  endpoint.host = m_account.server;
  endpoint.port = m_imapPort;
  endpoint.implicitTls = m_imapImplicitTls;
  endpoint.user = m_account.user;
  endpoint.password = m_account.password;
  endpoint.caFile = m_caFile;
  endpoint.cancel = m_cancel;
  return endpoint;
}

void CZavImap::BeginLogon() {
  const bool sameAccount = m_account.server == m_lastLogon.server && m_account.user == m_lastLogon.user &&
                           m_account.password == m_lastLogon.password;
  if (!sameAccount) m_logonReported = false;
  m_fetchAllowed = true;
  m_lastLogon = m_account;
}

void CZavImap::ReportFailure(const CImapSession& session) {
  m_error = session.LastError();
  // Work the program stopped itself has nothing to tell.
  if (session.Cancelled()) return;
  if (session.LoginFailed()) m_fetchAllowed = false;
  // Only the first failed logon of an account is told.
  if ((session.LoginFailed() || session.ConnectFailed()) && !std::exchange(m_logonReported, true))
    Notify(session.LoginFailed() ? kStringLoginFailed : kStringConnectFailed, {});
}

QStringList CZavImap::GetMailboxNames() {
  QStringList names;
  if (m_account.server.isEmpty() || m_account.user.isEmpty() || m_account.password.isEmpty()) return names;
  CImapSession session(Endpoint());
  BeginLogon();
  if (!session.ListMailboxes(names)) ReportFailure(session);
  return names;
}

bool CZavImap::ListMailboxes(QStringList& names, QString* error) {
  m_error.clear();
  if (m_account.server.isEmpty() || m_account.user.isEmpty() || m_account.password.isEmpty())
    m_error = QStringLiteral("the mail account is not complete");
  else names = GetMailboxNames();
  if (error) *error = m_error;
  return m_error.isEmpty();
}

bool CZavImap::Search(CImapSession& session, const QString& messageId, const QString& mailbox, qint64& uid) {
  if (!IsConfigured()) {
    m_error = QStringLiteral("the mail account is not complete");
    return false;
  }
  BeginLogon();
  std::vector<qint64> uids;
  const QString box = ServerMailbox(mailbox);
  // [USERTYPE] USE_IMAP_HEADERS 1: for servers whose search does not look into headers.
  const bool byHeaders = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"USE_IMAP_HEADERS", 0) == 1;
  const bool asked = byHeaders ? session.ScanMessageIdHeaders(box, messageId, uids)
                               : session.SearchMessageId(box, messageId, uids);
  if (!asked) {
    ReportFailure(session);
    return false;
  }
  if (uids.empty()) {
    m_error = QStringLiteral("no mail has that message id");
    return false;
  }
  uid = uids.front();
  return true;
}

bool CZavImap::FindMessage(const QString& messageId, const QString& mailbox) {
  m_error.clear();
  CImapSession session(Endpoint());
  qint64 uid = 0;
  return Search(session, messageId, mailbox, uid);
}

bool CZavImap::Fetch(const QString& messageId, const QString& mailbox, QByteArray& message, qint64* uid) {
  CImapSession session(Endpoint());
  qint64 found = 0;
  if (!Search(session, messageId, mailbox, found)) return false;
  const QString box = ServerMailbox(mailbox);
  bool seen = true;
  session.IsSeen(box, found, seen);
  if (!session.FetchMessage(box, found, message)) {
    m_error = session.LastError();
    return false;
  }
  // Reading the whole mail marks it seen: the configured mailbox's mails stay so, the others get their flag back.
  const bool configured = mailbox == m_account.mailbox || ServerMailbox(mailbox) == ServerMailbox(m_account.mailbox);
  if (!configured && !seen) session.SetSeen(box, found, false);
  if (uid) *uid = found;
  return true;
}

EMailData CZavImap::GetMessageData(const QString& messageId, const QString& mailbox, bool setRead) {
  (void)setRead; // the configured mailbox's mails are flagged seen whenever they are read
  EMailData record;
  QString doubled = mailbox;
  if (!doubled.contains(QStringLiteral("\\\\"))) doubled.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  record.mailbox = doubled;
  QByteArray message;
  if (!Fetch(messageId, record.mailbox, message, nullptr)) return record;
  ParsedMail parsed = ParseMimeMessage(message);
  PrepareEmbeddedImages(parsed.data, parsed.attachmentData, WritePrivateFile);
  const QString box = record.mailbox;
  record = std::move(parsed.data);
  record.mailbox = box;
  record.messageId = messageId;
  record.emailConnection = QStringLiteral("IMAP");
  return record;
}

bool CZavImap::PeekMailBytes(const QString& messageId, const QString& mailbox, QByteArray& message) {
  m_error.clear();
  CImapSession session(Endpoint());
  qint64 uid = 0;
  if (!Search(session, messageId, mailbox, uid)) return false;
  if (!session.PeekMessage(ServerMailbox(mailbox), uid, kMaxMailFileBytes, message)) {
    m_error = session.LastError();
    return false;
  }
  return true;
}

QString CZavImap::SaveHitToMsg(const QString& messageId, const QString& mailbox, const QString& path) {
  QByteArray message;
  if (!PeekMailBytes(messageId, mailbox, message)) return {};
  if (!path.isEmpty()) {
    if (WritePrivateFileAt(path, message)) return path;
    m_error = QStringLiteral("the mail file cannot be written");
    return {};
  }
  const QString subject = ParseMimeSubject(message).trimmed();
  const QString written = WritePrivateFile((subject.isEmpty() ? QStringLiteral("Mail") : subject.left(120)) +
                                               QStringLiteral(".eml"),
                                           message);
  if (written.isEmpty()) m_error = QStringLiteral("the mail file cannot be written");
  return written;
}

bool CZavImap::OpenMail(const QString& messageId, const QString& mailbox, const std::function<bool(const QString&)>& open,
                        QString* path) {
  const QString file = SaveHitToMsg(messageId, mailbox);
  if (path) *path = file;
  if (file.isEmpty()) return false;
  if (!open || !open(file)) {
    m_error = QStringLiteral("no program opens the mail file");
    return false;
  }
  return true;
}

void CZavImap::Notify(UINT stringId, const QStringList& arguments) {
  if (notify) return notify(stringId, arguments);
  const QString pattern = zui::loadString(stringId);
  const QString text = arguments.size() >= 2 ? zui::FormatText(pattern, arguments[0], arguments[1]) : pattern;
  // Mails are also fetched on workers: the box is shown on the UI thread, never waited for.
  auto show = [text] { zui::messageBox(nullptr, text, {}, MB_OK | MB_ICONERROR); };
  if (!qApp) return;
  if (QThread::currentThread() == qApp->thread()) show();
  else QMetaObject::invokeMethod(qApp, show, Qt::QueuedConnection);
}

QString CZavImap::OpenAttachment(const EMailData* mail, int attachmentIndex) {
  if (!mail || mail->messageId.isEmpty()) return {};
  QByteArray message;
  if (!Fetch(mail->messageId, mail->mailbox, message, nullptr)) return {};
  const ParsedMail parsed = ParseMimeMessage(message);
  for (std::size_t i = 0; i < parsed.data.attachments.size(); ++i)
    if (parsed.data.attachments[i].attachmentIndex == attachmentIndex) {
      const QString path = WritePrivateFile(parsed.data.attachments[i].fileName, parsed.attachmentData[i]);
      if (path.isEmpty()) {
        m_error = QStringLiteral("the attachment cannot be written");
        Notify(kStringAttachmentNotSaved, {parsed.data.attachments[i].fileName, mail->messageId});
      }
      return path;
    }
  m_error = QStringLiteral("the mail has no such attachment");
  return {};
}
