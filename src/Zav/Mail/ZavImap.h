#pragma once
// The account of the monitoring station's mailbox and what the program
// sends through it: one host for IMAP and SMTP, one user and password (the
// password kept in the desktop keyring by the settings store, in memory only
// here), the sender address of new mails. Mail goes by SMTP on port 587 with
// STARTTLS required and the server's certificate verified.
#include "Mail/MimeMessage.h"
#include "Mail/SmtpSender.h"

#include <QString>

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
  CZavImap() = default;
  explicit CZavImap(MailAccount account) { Setup(std::move(account)); }
  // The mailbox is kept with each "\" doubled, as the server expects it.
  bool Setup(MailAccount account);
  bool IsConfigured() const { return m_account.IsConfigured(); }
  void LogoffAndClear() { m_account = {}; }
  const MailAccount& Account() const { return m_account; }

  // Sends a new mail from the account's sender; false (with the reason) when
  // the account is incomplete, the mail cannot be built or the server refused it.
  bool SendMail(OutgoingMail mail, QString* error = nullptr);

  // Where SMTP goes besides the account's host (tests run a server of their own).
  void SetSmtpPort(int port) { m_smtpPort = port; }
  void SetCaFile(const QString& path) { m_caFile = path; }

 private:
  MailAccount m_account;
  int m_smtpPort = 587;
  QString m_caFile;
};
