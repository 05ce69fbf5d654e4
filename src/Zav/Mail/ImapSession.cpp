#include "Mail/ImapSession.h"

#include "Mail/ImapReplies.h"
#include "Mail/TransferCancel.h"
#include "utility/CurlApi.h"

#include <QUrl>

struct CImapSession::Handle {
  CURL* curl = zav::curl::Library() ? zav::curl::Library()->easy_init() : nullptr;
  ~Handle() {
    if (curl) zav::curl::Library()->easy_cleanup(curl);
  }
};

namespace {

// What a command answers, up to a bound: past it the transfer stops (a short count fails it).
struct BoundedOut {
  QByteArray* data;
  qsizetype bound;
  bool overflow = false;
};
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<BoundedOut*>(user);
  const auto length = static_cast<qsizetype>(size * count);
  if (out->data->size() + length > out->bound) {
    out->overflow = true;
    return 0;
  }
  out->data->append(data, length);
  return size * count;
}

// Everything the server sent, as it sent it: libcurl hands a custom
// command only the untagged lines, without the literals that carry header
// fields and some names.
// Kept up to a bound, so a server that sends without end fills no memory:
// past it the reply is only marked as too long.
struct ReceivedBytes {
  QByteArray* data;
  qsizetype bound;
  bool overflow = false;
};
int CollectReceived(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* received = static_cast<ReceivedBytes*>(user);
  if (received->overflow || received->data->size() + static_cast<qsizetype>(size) > received->bound) {
    received->overflow = true;
    return 0;
  }
  received->data->append(data, static_cast<qsizetype>(size));
  return 0;
}

// What a whole mail's reply may carry besides the mail: the FETCH line and the closing one.
constexpr qsizetype kFetchReplyOverhead = 4096;

// Beyond this a mailbox is not scanned header by header.
constexpr qsizetype kMaxScannedReply = 64 * 1024 * 1024;

} // namespace

bool IsPlainMessageId(const QString& messageId) {
  if (messageId.isEmpty() || messageId.size() > 998) return false;
  for (QChar c : messageId)
    if (c.unicode() < 0x21 || c.unicode() > 0x7E || c == u'"' || c == u'\\') return false;
  return true;
}

CImapSession::CImapSession(ImapEndpoint endpoint) : m_endpoint(std::move(endpoint)), m_handle(std::make_unique<Handle>()) {}

CImapSession::~CImapSession() = default;

bool CImapSession::Perform(const QString& mailbox, const QString& path, const QByteArray& command, QByteArray& out,
                           QByteArray* received, qsizetype receivedBound) {
  m_error.clear();
  m_loginFailed = false;
  m_connectFailed = false;
  m_cancelled = false;
  if (m_endpoint.cancel && m_endpoint.cancel->IsCancelled()) {
    m_cancelled = true;
    m_error = QStringLiteral("the mail work was cancelled");
    return false;
  }
  CURL* c = m_handle->curl;
  if (!c) {
    m_error = zav::curl::Library() ? QStringLiteral("libcurl could not start")
                     : QStringLiteral("the transfer library (" ZAV_LIBCURL_SONAME ") cannot be loaded");
    return false;
  }
  out.clear();
  // The mailbox is one path segment (libcurl quotes it for the SELECT).
  const QByteArray url = (m_endpoint.implicitTls ? QByteArrayLiteral("imaps://") : QByteArrayLiteral("imap://")) +
                         QUrl::toAce(m_endpoint.host) + ':' + QByteArray::number(m_endpoint.port) + '/' +
                         QUrl::toPercentEncoding(QString::fromLatin1(EncodeMailboxName(mailbox))) + path.toLatin1();
  const QByteArray user = m_endpoint.user.toUtf8(), password = m_endpoint.password.toUtf8();
  const QByteArray ca = m_endpoint.caFile.toUtf8();
  char errorText[CURL_ERROR_SIZE] = {};
  zav::curl::Library()->easy_setopt(c, CURLOPT_URL, url.constData());
  zav::curl::Library()->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "imap,imaps");
  zav::curl::Library()->easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  zav::curl::Library()->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  zav::curl::Library()->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  zav::curl::Library()->easy_setopt(c, CURLOPT_CAINFO, ca.isEmpty() ? nullptr : ca.constData());
  zav::curl::Library()->easy_setopt(c, CURLOPT_USERNAME, user.constData());
  zav::curl::Library()->easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  zav::curl::Library()->easy_setopt(c, CURLOPT_CUSTOMREQUEST, command.isEmpty() ? nullptr : command.constData());
  BoundedOut written{&out, receivedBound};
  zav::curl::Library()->easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
  zav::curl::Library()->easy_setopt(c, CURLOPT_WRITEDATA, &written);
  zav::curl::Library()->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  zav::curl::Library()->easy_setopt(c, CURLOPT_TIMEOUT, m_endpoint.timeoutSeconds);
  zav::curl::Library()->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  zav::curl::Library()->easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  if (m_endpoint.cancel) m_endpoint.cancel->Watch(c);
  ReceivedBytes collected{received, receivedBound};
  if (received) {
    received->clear();
    zav::curl::Library()->easy_setopt(c, CURLOPT_DEBUGFUNCTION, &CollectReceived);
    zav::curl::Library()->easy_setopt(c, CURLOPT_DEBUGDATA, &collected);
    zav::curl::Library()->easy_setopt(c, CURLOPT_VERBOSE, 1L);
  }
  const CURLcode code = zav::curl::Library()->easy_perform(c);
  zav::curl::Library()->easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  if (received) {
    zav::curl::Library()->easy_setopt(c, CURLOPT_VERBOSE, 0L);
    zav::curl::Library()->easy_setopt(c, CURLOPT_DEBUGFUNCTION, nullptr);
    zav::curl::Library()->easy_setopt(c, CURLOPT_DEBUGDATA, nullptr);
  }
  if (written.overflow || (code == CURLE_OK && collected.overflow)) {
    m_error = QStringLiteral("the server's answer is too long");
    return false;
  }
  if (code == CURLE_OK) return true;
  m_cancelled = m_endpoint.cancel && m_endpoint.cancel->IsCancelled();
  m_loginFailed = code == CURLE_LOGIN_DENIED;
  m_connectFailed = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
                    code == CURLE_OPERATION_TIMEDOUT || code == CURLE_SSL_CONNECT_ERROR ||
                    code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_USE_SSL_FAILED;
  m_error = QString::fromUtf8(*errorText ? errorText : zav::curl::Library()->easy_strerror(code));
  return false;
}

bool CImapSession::SearchMessageId(const QString& mailbox, const QString& messageId, std::vector<qint64>& uids) {
  uids.clear();
  if (!IsPlainMessageId(messageId)) {
    m_error = QStringLiteral("the message id is not plain");
    return false;
  }
  QByteArray out;
  if (!Perform(mailbox, {}, "UID SEARCH HEADER Message-ID \"" + messageId.toLatin1() + "\"", out)) return false;
  uids = SearchReplyUids(out);
  return true;
}

bool CImapSession::ScanMessageIdHeaders(const QString& mailbox, const QString& messageId, std::vector<qint64>& uids) {
  uids.clear();
  if (!IsPlainMessageId(messageId)) {
    m_error = QStringLiteral("the message id is not plain");
    return false;
  }
  // Headers only, with PEEK: the scan leaves every mail's seen flag as it was.
  QByteArray out, received;
  if (!Perform(mailbox, {}, "UID FETCH 1:* (UID BODY.PEEK[HEADER.FIELDS (MESSAGE-ID)])", out, &received,
               kMaxScannedReply)) {
    if (received.size() >= kMaxScannedReply) m_error = QStringLiteral("the mailbox is too large to scan its headers");
    return false;
  }
  const QByteArray wanted = messageId.toLatin1();
  for (const FetchedHeader& mail : HeaderFetchReply(received))
    if (MessageIdOfHeader(mail.header) == wanted) {
      uids.push_back(mail.uid);
      break;
    }
  return true;
}

bool CImapSession::ListMailboxes(QStringList& names) {
  names.clear();
  QByteArray out, received;
  if (!Perform(QString(), {}, "LIST \"\" \"*\"", out, &received)) return false;
  names = ListReplyNames(received);
  return true;
}

bool CImapSession::IsSeen(const QString& mailbox, qint64 uid, bool& seen) {
  QByteArray out;
  if (!Perform(mailbox, {}, "UID FETCH " + QByteArray::number(uid) + " FLAGS", out)) return false;
  seen = FetchReplySeen(out);
  return true;
}

bool CImapSession::FetchMessage(const QString& mailbox, qint64 uid, QByteArray& message) {
  return Perform(mailbox, QStringLiteral("/;UID=%1").arg(uid), {}, message);
}

bool CImapSession::MessageSize(const QString& mailbox, qint64 uid, qint64& size) {
  QByteArray out;
  if (!Perform(mailbox, {}, "UID FETCH " + QByteArray::number(uid) + " RFC822.SIZE", out)) return false;
  size = FetchReplySize(out);
  if (size < 0) m_error = QStringLiteral("the server did not tell the mail's size");
  return size >= 0;
}

bool CImapSession::PeekMessage(const QString& mailbox, qint64 uid, qint64 maxBytes, QByteArray& message) {
  message.clear();
  qint64 size = 0;
  if (!MessageSize(mailbox, uid, size)) return false;
  if (size > maxBytes) {
    m_error = QStringLiteral("the mail is larger than %1 bytes").arg(maxBytes);
    return false;
  }
  const qsizetype bound = static_cast<qsizetype>(maxBytes) + kFetchReplyOverhead;
  // PEEK: reading the mail leaves its seen flag as it was.
  QByteArray out, received;
  if (Perform(mailbox, {}, "UID FETCH " + QByteArray::number(uid) + " BODY.PEEK[]", out, &received, bound)) {
    for (FetchedHeader& mail : WholeMailFetchReply(received))
      if (mail.uid == uid && mail.header.size() <= maxBytes) {
        message = std::move(mail.header);
        return true;
      }
    m_error = QStringLiteral("the server sent no mail");
    return false;
  }
  if (m_loginFailed || m_connectFailed || m_cancelled) return false;
  // A mail with a line longer than the transfer library reads as one line
  // (an HTML body without line ends) comes whole by the plain fetch, whose
  // seen flag is put back as it was.
  bool seen = true;
  if (!IsSeen(mailbox, uid, seen)) return false;
  QByteArray whole;
  const bool fetched = Perform(mailbox, QStringLiteral("/;UID=%1").arg(uid), {}, whole, nullptr, bound);
  const QString why = m_error;
  if (!seen) SetSeen(mailbox, uid, false);
  if (!fetched) {
    m_error = why;
    return false;
  }
  if (whole.size() > maxBytes) {
    m_error = QStringLiteral("the mail is larger than %1 bytes").arg(maxBytes);
    return false;
  }
  message = std::move(whole);
  return true;
}

bool CImapSession::SetSeen(const QString& mailbox, qint64 uid, bool seen) {
  QByteArray out;
  return Perform(mailbox, {}, "UID STORE " + QByteArray::number(uid) + (seen ? " +" : " -") + "FLAGS (\\Seen)", out);
}
