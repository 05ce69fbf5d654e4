#pragma once
// The account of the monitoring station's mailbox and what the program
// sends through it: one host for IMAP and SMTP, one user and password (the
// password kept in the desktop keyring by the settings store, in memory only
// here), the sender address of new mails. Mail goes by SMTP on port 587 with
// STARTTLS required and the server's certificate verified.
#include "Mail/EMailData.h"
#include "Mail/ImapSession.h"
#include "Mail/MimeMessage.h"
#include "Mail/SmtpSender.h"

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

struct MailAccount {
  QString server, user, password, fromAddress, mailbox;
  // Server, user, password and sender all given (the mailbox may be empty).
  bool IsConfigured() const;
};

// The account as the settings hold it; [NEVO] IMAP_SMTP_SERVER, when set,
// names the server and makes the user the sender.
MailAccount ReadMailAccount();

class CZavImap {
 public:
  // [ZAV] IMAPSSL: IMAP over TLS from the first byte on port 993 (a value
  // above 1 names another port, of a private server); otherwise port 143 with
  // STARTTLS required. The mail connections trust the certificate file of
  // [NETWORK] CAFILE as the program's other connections do; without one, the
  // system's trust store.
  CZavImap();
  explicit CZavImap(MailAccount account) : CZavImap() { Setup(std::move(account)); }
  // The mailbox is kept with each "\" doubled, as the server expects it.
  bool Setup(MailAccount account);
  bool IsConfigured() const { return m_account.IsConfigured(); }
  void LogoffAndClear() { m_account = {}; }
  const MailAccount& Account() const { return m_account; }

  // Sends a new mail from the account's sender; false (with the reason) when
  // the account is incomplete, the mail cannot be built or the server refused it.
  bool SendMail(OutgoingMail mail, QString* error = nullptr);

  // Fetching is allowed until a login fails, and again once the server,
  // user or password differ from that attempt's.
  bool CanFetch() const;
  // The mail of that Message-ID in the mailbox as a record; without
  // emailConnection ("IMAP") and messageId when it was not found. A mail of
  // the configured mailbox is flagged seen; one of another mailbox keeps its flag.
  EMailData GetMessageData(const QString& messageId, const QString& mailbox, bool setRead);
  // Saves an attachment of a fetched mail as a new private file of the
  // temporary folder; its path, empty when that failed.
  QString OpenAttachment(const EMailData* mail, int attachmentIndex);
  // The account's mailboxes that can be selected, for the mail settings;
  // empty without server, user and password or when the server could not
  // be asked (a failed logon is told as for a fetch).
  QStringList GetMailboxNames();
  // The same for the settings' connection test: false with the server's or
  // the connection's answer when the account is incomplete or the logon failed.
  bool ListMailboxes(QStringList& names, QString* error);
  // Whether the mailbox holds a mail of that Message-ID (nothing is read or flagged).
  bool FindMessage(const QString& messageId, const QString& mailbox);
  // The mail's bytes as the server keeps them, fetched without touching its
  // seen flag and at most 50 MiB, as a mail file (.eml): at path, a new file
  // there, or without one a new private file of the temporary folder named
  // after its subject. Its path; empty when the mail was not found, is too
  // large or the file could not be written (LastError says which).
  QString SaveHitToMsg(const QString& messageId, const QString& mailbox, const QString& path = {});
  // Saves the mail file and hands it to open (the desktop's handler for
  // mail files); false when either failed. path: the file written.
  bool OpenMail(const QString& messageId, const QString& mailbox, const std::function<bool(const QString&)>& open,
                QString* path = nullptr);
  const QString& LastError() const { return m_error; }
  // Tells the user of a failed logon (980 the server not reached, 981 the
  // login refused), once until the account changes, and of an attachment
  // that could not be saved (979 with its name and the mail's id). Tests
  // record it; a message box otherwise.
  std::function<void(UINT stringId, const QStringList& arguments)> notify;

  // Where SMTP and IMAP go besides the account's host (tests run servers of their own).
  void SetSmtpPort(int port) { m_smtpPort = port; }
  void SetImapPort(int port, bool implicitTls) {
    m_imapPort = port;
    m_imapImplicitTls = implicitTls;
  }
  void SetCaFile(const QString& path) { m_caFile = path; }
  // What stops every transfer under way and to come from another thread
  // (the connection's, not owned; null: nothing).
  void SetCancel(CTransferCancel* cancel) { m_cancel = cancel; }

 private:
  ImapEndpoint Endpoint() const;
  // The logon of a new attempt: fetching allowed again, the account noted.
  void BeginLogon();
  void ReportFailure(const CImapSession& session);
  // The UID of the mail of that id in the mailbox; false (LastError) when none or the server failed.
  bool Search(CImapSession& session, const QString& messageId, const QString& mailbox, qint64& uid);
  bool Fetch(const QString& messageId, const QString& mailbox, QByteArray& message, qint64* uid);
  bool PeekMailBytes(const QString& messageId, const QString& mailbox, QByteArray& message);

  MailAccount m_account;
  int m_smtpPort = 587;
  int m_imapPort = 143;
  bool m_imapImplicitTls = false;
  QString m_caFile;
  CTransferCancel* m_cancel = nullptr;
  bool m_fetchAllowed = true;
  MailAccount m_lastLogon;
  bool m_logonReported = false;
  QString m_error;
  void Notify(UINT stringId, const QStringList& arguments);
};
