#include "Mail/ImapSession.h"

#include "Mail/ImapAnswer.h"
#include "Mail/ImapReplies.h"
#include "Mail/TransferCancel.h"
#include "utility/CurlApi.h"

#include <QUrl>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

// A logged-in connection the session speaks its commands on: libcurl
// connects, checks the certificate and logs in (connect-only), the session
// then sends its own tagged commands and reads each answer in large blocks.
// libcurl's command path hands an answer over line by line and refuses one
// whose lines add up to more than a few hundred kilobytes, so neither a
// whole mail by PEEK nor a large mailbox's header scan could come that way.
struct CImapSession::Handle {
  CURL* curl = nullptr;
  curl_socket_t socket = CURL_SOCKET_BAD;
  QString selected;      // the mailbox the connection has chosen, empty before
  bool writable = false; // chosen by SELECT (flags may change), not EXAMINE
  int tag = 0;
  ~Handle() { Close(); }
  void Close() {
    if (curl) zav::curl::Library()->easy_cleanup(curl);
    curl = nullptr;
    socket = CURL_SOCKET_BAD;
    selected.clear();
    writable = false;
  }
};

namespace {

// What a whole mail's answer may carry besides the mail: the FETCH line and the closing one.
constexpr qsizetype kFetchReplyOverhead = 4096;
// Beyond this a mailbox is not scanned header by header.
constexpr qsizetype kMaxScannedReply = 64 * 1024 * 1024;
// What a short command's answer may hold.
constexpr qsizetype kMaxShortReply = 1024 * 1024;
// The blocks an answer is read in.
constexpr qsizetype kReadBlock = 256 * 1024;

// A mailbox name as a quoted IMAP string; empty for a name no command may carry.
QByteArray QuotedMailbox(const QString& mailbox) {
  const QByteArray name = EncodeMailboxName(mailbox);
  if (name.isEmpty()) return {};
  QByteArray quoted = "\"";
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

} // namespace

bool IsPlainMessageId(const QString& messageId) {
  if (messageId.isEmpty() || messageId.size() > 998) return false;
  for (QChar c : messageId)
    if (c.unicode() < 0x21 || c.unicode() > 0x7E || c == u'"' || c == u'\\') return false;
  return true;
}

CImapSession::CImapSession(ImapEndpoint endpoint) : m_endpoint(std::move(endpoint)), m_handle(std::make_unique<Handle>()) {}

CImapSession::~CImapSession() = default;

void CImapSession::ClearFailure() {
  m_error.clear();
  m_loginFailed = false;
  m_connectFailed = false;
  m_cancelled = false;
}

bool CImapSession::CheckCancelled() {
  if (!m_endpoint.cancel || !m_endpoint.cancel->IsCancelled()) return false;
  m_cancelled = true;
  m_error = QStringLiteral("the mail work was cancelled");
  m_handle->Close();
  return true;
}

bool CImapSession::Connect() {
  if (m_handle->curl) return true;
  const zav::curl::Api* api = zav::curl::Library();
  if (!api) {
    m_error = QStringLiteral("the transfer library (" ZAV_LIBCURL_SONAME ") cannot be loaded");
    return false;
  }
  CURL* c = api->easy_init();
  if (!c) {
    m_error = QStringLiteral("libcurl could not start");
    return false;
  }
  m_handle->curl = c;
  const QByteArray url = (m_endpoint.implicitTls ? QByteArrayLiteral("imaps://") : QByteArrayLiteral("imap://")) +
                         QUrl::toAce(m_endpoint.host) + ':' + QByteArray::number(m_endpoint.port) + '/';
  const QByteArray user = m_endpoint.user.toUtf8(), password = m_endpoint.password.toUtf8();
  const QByteArray ca = m_endpoint.caFile.toUtf8();
  char errorText[CURL_ERROR_SIZE] = {};
  api->easy_setopt(c, CURLOPT_URL, url.constData());
  api->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "imap,imaps");
  api->easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  api->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  api->easy_setopt(c, CURLOPT_CAINFO, ca.isEmpty() ? nullptr : ca.constData());
  api->easy_setopt(c, CURLOPT_USERNAME, user.constData());
  api->easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  // Connected, TLS checked and logged in, then the connection is the session's.
  api->easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
  api->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  api->easy_setopt(c, CURLOPT_TIMEOUT, m_endpoint.timeoutSeconds);
  api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  if (m_endpoint.cancel) m_endpoint.cancel->Watch(c);
  const CURLcode code = api->easy_perform(c);
  api->easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (code == CURLE_OK && api->easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
      socket != CURL_SOCKET_BAD) {
    m_handle->socket = socket;
    return true;
  }
  m_cancelled = m_endpoint.cancel && m_endpoint.cancel->IsCancelled();
  m_loginFailed = code == CURLE_LOGIN_DENIED;
  m_connectFailed = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
                    code == CURLE_OPERATION_TIMEDOUT || code == CURLE_SSL_CONNECT_ERROR ||
                    code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_USE_SSL_FAILED;
  m_error = code == CURLE_OK ? QStringLiteral("the connection has no socket")
                             : QString::fromUtf8(*errorText ? errorText : api->easy_strerror(code));
  m_handle->Close();
  return false;
}

bool CImapSession::WaitFor(short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (CheckCancelled()) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      m_connectFailed = true;
      m_error = QStringLiteral("the mail server did not answer in time");
      m_handle->Close();
      return false;
    }
    pollfd watched{m_handle->socket, events, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(std::min<qint64>(left.count(), 1000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      m_error = QStringLiteral("the connection to the mail server failed");
      m_handle->Close();
      return false;
    }
  }
}

bool CImapSession::Exchange(const QByteArray& command, QByteArray& untagged, qsizetype bound) {
  const zav::curl::Api* api = zav::curl::Library();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_endpoint.timeoutSeconds);
  const QByteArray tag = 'Z' + QByteArray::number(++m_handle->tag);
  const QByteArray line = tag + ' ' + command + "\r\n";
  auto broken = [&](const char* why) {
    if (!CheckCancelled()) m_error = QString::fromLatin1(why);
    m_handle->Close();
    return false;
  };
  for (qsizetype sent = 0; sent < line.size();) {
    size_t n = 0;
    const CURLcode code = api->easy_send(m_handle->curl, line.constData() + sent, static_cast<size_t>(line.size() - sent), &n);
    if (code == CURLE_AGAIN) {
      if (!WaitFor(POLLOUT, deadline)) return false;
      continue;
    }
    if (code != CURLE_OK) return broken("the connection to the mail server failed");
    sent += static_cast<qsizetype>(n);
  }
  CImapAnswer answer(tag, bound);
  std::vector<char> block(kReadBlock);
  while (!answer.Complete()) {
    size_t n = 0;
    const CURLcode code = api->easy_recv(m_handle->curl, block.data(), block.size(), &n);
    if (code == CURLE_AGAIN) {
      if (!WaitFor(POLLIN, deadline)) return false;
      continue;
    }
    if (code != CURLE_OK || n == 0) return broken("the mail server closed the connection");
    if (!answer.Add(block.data(), static_cast<qsizetype>(n))) {
      // The rest of an answer too long is not read: the connection is given up.
      m_handle->Close();
      m_error = QStringLiteral("the server's answer is too long");
      return false;
    }
  }
  if (!answer.Ok()) {
    m_error = QStringLiteral("the mail server refused: %1").arg(QString::fromLatin1(answer.StatusText().left(200)));
    return false;
  }
  untagged = answer.TakeUntagged();
  return true;
}

bool CImapSession::Command(const QString& mailbox, bool write, const QByteArray& command, QByteArray& untagged,
                           qsizetype bound) {
  ClearFailure();
  untagged.clear();
  if (CheckCancelled() || !Connect()) return false;
  if (!mailbox.isEmpty() && (m_handle->selected != mailbox || (write && !m_handle->writable))) {
    const QByteArray quoted = QuotedMailbox(mailbox);
    if (quoted.isEmpty()) {
      m_error = QStringLiteral("the mailbox name is not plain");
      return false;
    }
    // Reading chooses the mailbox read-only: nothing the session reads can change a flag.
    QByteArray ignored;
    m_handle->selected.clear();
    if (!Exchange((write ? "SELECT " : "EXAMINE ") + quoted, ignored, kMaxShortReply)) return false;
    m_handle->selected = mailbox;
    m_handle->writable = write;
  }
  return Exchange(command, untagged, bound);
}

bool CImapSession::SearchMessageId(const QString& mailbox, const QString& messageId, std::vector<qint64>& uids) {
  uids.clear();
  if (!IsPlainMessageId(messageId)) {
    m_error = QStringLiteral("the message id is not plain");
    return false;
  }
  QByteArray reply;
  if (!Command(mailbox, false, "UID SEARCH HEADER Message-ID \"" + messageId.toLatin1() + "\"", reply, kMaxShortReply))
    return false;
  uids = SearchReplyUids(reply);
  return true;
}

bool CImapSession::ScanMessageIdHeaders(const QString& mailbox, const QString& messageId, std::vector<qint64>& uids) {
  uids.clear();
  if (!IsPlainMessageId(messageId)) {
    m_error = QStringLiteral("the message id is not plain");
    return false;
  }
  // Headers only, with PEEK: the scan leaves every mail's seen flag as it was.
  QByteArray reply;
  if (!Command(mailbox, false, "UID FETCH 1:* (UID BODY.PEEK[HEADER.FIELDS (MESSAGE-ID)])", reply, kMaxScannedReply)) {
    if (m_error == QStringLiteral("the server's answer is too long"))
      m_error = QStringLiteral("the mailbox is too large to scan its headers");
    return false;
  }
  const QByteArray wanted = messageId.toLatin1();
  for (const FetchedHeader& mail : HeaderFetchReply(reply))
    if (MessageIdOfHeader(mail.header) == wanted) {
      uids.push_back(mail.uid);
      break;
    }
  return true;
}

bool CImapSession::ListMailboxes(QStringList& names) {
  names.clear();
  QByteArray reply;
  if (!Command(QString(), false, "LIST \"\" \"*\"", reply, kMaxShortReply)) return false;
  names = ListReplyNames(reply);
  return true;
}

bool CImapSession::IsSeen(const QString& mailbox, qint64 uid, bool& seen) {
  QByteArray reply;
  if (!Command(mailbox, false, "UID FETCH " + QByteArray::number(uid) + " FLAGS", reply, kMaxShortReply)) return false;
  seen = FetchReplySeen(reply);
  return true;
}

bool CImapSession::FetchMessage(const QString& mailbox, qint64 uid, QByteArray& message) {
  // Without PEEK: reading the mail this way marks it seen, as the program's own mailbox wants.
  return WholeMail(mailbox, true, "UID FETCH " + QByteArray::number(uid) + " BODY[]", uid, kMaxScannedReply, message);
}

bool CImapSession::PeekMessage(const QString& mailbox, qint64 uid, qint64 maxBytes, QByteArray& message) {
  // PEEK in a mailbox chosen read-only: reading the mail leaves its seen flag as it was.
  return WholeMail(mailbox, false, "UID FETCH " + QByteArray::number(uid) + " BODY.PEEK[]", uid, maxBytes, message);
}

bool CImapSession::WholeMail(const QString& mailbox, bool write, const QByteArray& command, qint64 uid,
                             qint64 maxBytes, QByteArray& message) {
  message.clear();
  QByteArray reply;
  // The literal's length decides before its bytes are kept: a mail beyond the bound is not read.
  const qsizetype bound = static_cast<qsizetype>(std::clamp<qint64>(maxBytes, 0, kMaxScannedReply)) + kFetchReplyOverhead;
  if (!Command(mailbox, write, command, reply, bound)) {
    if (m_error == QStringLiteral("the server's answer is too long"))
      m_error = QStringLiteral("the mail is larger than %1 bytes").arg(maxBytes);
    return false;
  }
  for (FetchedHeader& mail : WholeMailFetchReply(reply))
    if (mail.uid == uid) {
      if (mail.header.size() > maxBytes) break;
      message = std::move(mail.header);
      return true;
    }
  m_error = QStringLiteral("the server sent no mail");
  return false;
}

bool CImapSession::SetSeen(const QString& mailbox, qint64 uid, bool seen) {
  QByteArray reply;
  return Command(mailbox, true, "UID STORE " + QByteArray::number(uid) + (seen ? " +" : " -") + "FLAGS (\\Seen)", reply,
                 kMaxShortReply);
}
