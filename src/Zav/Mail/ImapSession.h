#pragma once
// One IMAP connection, opened at the first command and kept for the
// session's others: TLS always (implicit on the IMAPS port, else STARTTLS
// required), the server's certificate and name verified, the account's
// login. Finds mails by their Message-ID, fetches them whole and sets or
// clears their seen flag. Each value that goes into a command is checked
// first, so no text of a hit can add a command. Mailboxes are chosen
// read-only (EXAMINE) unless a command changes a flag.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

class CTransferCancel;

struct ImapEndpoint {
  QString host;
  int port = 143;
  bool implicitTls = false; // IMAPS: TLS from the first byte
  QString user;
  QString password; // in memory only, never logged
  QString caFile;   // a CA file for servers the system's store does not know (tests)
  long timeoutSeconds = 30;
  // What stops a command from another thread (null: nothing).
  CTransferCancel* cancel = nullptr;
};

class CImapSession {
 public:
  explicit CImapSession(ImapEndpoint endpoint);
  ~CImapSession();
  CImapSession(const CImapSession&) = delete;
  CImapSession& operator=(const CImapSession&) = delete;

  // The UIDs of the mailbox's mails whose Message-ID is the id; false when
  // the server could not be asked (LastError says why) or the id is not plain.
  bool SearchMessageId(const QString& mailbox, const QString& messageId, std::vector<qint64>& uids);
  // The same found by reading every mail's Message-ID header field (for
  // servers whose search does not look into headers); the first match.
  bool ScanMessageIdHeaders(const QString& mailbox, const QString& messageId, std::vector<qint64>& uids);
  // The account's mailboxes that can be selected, in the server's order.
  bool ListMailboxes(QStringList& names);
  // Whether the mail carries the \Seen flag.
  bool IsSeen(const QString& mailbox, qint64 uid, bool& seen);
  // The mail's bytes; the server marks it seen.
  bool FetchMessage(const QString& mailbox, qint64 uid, QByteArray& message);
  // The mail's bytes without touching its seen flag; false (nothing kept)
  // for a mail larger than maxBytes, decided by the length the server
  // announces before it sends the mail.
  bool PeekMessage(const QString& mailbox, qint64 uid, qint64 maxBytes, QByteArray& message);
  bool SetSeen(const QString& mailbox, qint64 uid, bool seen);
  const QString& LastError() const { return m_error; }
  // Whether the last failure was the login.
  bool LoginFailed() const { return m_loginFailed; }
  // Whether the last failure was reaching the server (name, connection, TLS).
  bool ConnectFailed() const { return m_connectFailed; }
  // Whether the last failure was the program stopping its mail work.
  bool Cancelled() const { return m_cancelled; }

 private:
  // Sends the command in the mailbox (chosen first where it is not yet,
  // read-write when the command writes) and gives the untagged part of the
  // answer as the server sent it, literals and all, at most bound bytes;
  // false when the server refused or could not be asked (LastError says why).
  bool Command(const QString& mailbox, bool write, const QByteArray& command, QByteArray& untagged, qsizetype bound);
  bool Connect();
  bool Exchange(const QByteArray& command, QByteArray& untagged, qsizetype bound);
  bool WaitFor(short events, std::chrono::steady_clock::time_point deadline);
  bool WholeMail(const QString& mailbox, bool write, const QByteArray& command, qint64 uid, qint64 maxBytes,
                 QByteArray& message);
  void ClearFailure();
  bool CheckCancelled();

  ImapEndpoint m_endpoint;
  struct Handle;
  std::unique_ptr<Handle> m_handle;
  QString m_error;
  bool m_loginFailed = false;
  bool m_connectFailed = false;
  bool m_cancelled = false;
};

// A Message-ID that may stand in a command: printable ASCII without quotes or backslashes.
bool IsPlainMessageId(const QString& messageId);
