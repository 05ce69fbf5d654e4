#include "Mail/SmtpSender.h"

#include "Mail/TransferCancel.h"
#include "utility/CurlApi.h"

#include <cstring>
#include <memory>

namespace {

struct Upload {
  const QByteArray* data;
  qsizetype at = 0;
};

size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t left = static_cast<size_t>(upload->data->size() - upload->at);
  const size_t n = std::min(left, size * count);
  std::memcpy(buffer, upload->data->constData() + upload->at, n);
  upload->at += static_cast<qsizetype>(n);
  return n;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { zav::curl::Library()->easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { zav::curl::Library()->slist_free_all(list); }
};

} // namespace

SmtpResult SendSmtpMessage(const SmtpEndpoint& endpoint, const QString& from, const QStringList& recipients,
                           const QByteArray& message) {
  SmtpResult result;
  if (!zav::curl::Library()) {
    result.error = QStringLiteral("the transfer library (" ZAV_LIBCURL_SONAME ") cannot be loaded");
    return result;
  }
  std::unique_ptr<CURL, CurlDeleter> curl(zav::curl::Library()->easy_init());
  if (!curl) {
    result.error = QStringLiteral("libcurl could not start");
    return result;
  }
  const QByteArray url = QStringLiteral("smtp://%1:%2").arg(endpoint.host).arg(endpoint.port).toUtf8();
  const QByteArray user = endpoint.user.toUtf8(), password = endpoint.password.toUtf8();
  const QByteArray sender = "<" + from.toUtf8() + ">", ca = endpoint.caFile.toUtf8();
  std::unique_ptr<curl_slist, ListDeleter> rcpt;
  for (const QString& recipient : recipients) {
    const QByteArray address = "<" + recipient.toUtf8() + ">";
    curl_slist* grown = zav::curl::Library()->slist_append(rcpt.get(), address.constData());
    if (!grown) {
      result.error = QStringLiteral("out of memory");
      return result;
    }
    (void)rcpt.release();
    rcpt.reset(grown);
  }
  Upload upload{&message};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  zav::curl::Library()->easy_setopt(c, CURLOPT_URL, url.constData());
  zav::curl::Library()->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  zav::curl::Library()->easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  zav::curl::Library()->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  zav::curl::Library()->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca.isEmpty()) zav::curl::Library()->easy_setopt(c, CURLOPT_CAINFO, ca.constData());
  if (!user.isEmpty()) {
    zav::curl::Library()->easy_setopt(c, CURLOPT_USERNAME, user.constData());
    zav::curl::Library()->easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }
  zav::curl::Library()->easy_setopt(c, CURLOPT_MAIL_FROM, sender.constData());
  zav::curl::Library()->easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  zav::curl::Library()->easy_setopt(c, CURLOPT_READFUNCTION, &ReadBody);
  zav::curl::Library()->easy_setopt(c, CURLOPT_READDATA, &upload);
  zav::curl::Library()->easy_setopt(c, CURLOPT_UPLOAD, 1L);
  zav::curl::Library()->easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  zav::curl::Library()->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  zav::curl::Library()->easy_setopt(c, CURLOPT_TIMEOUT, endpoint.timeoutSeconds);
  zav::curl::Library()->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  zav::curl::Library()->easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  if (endpoint.cancel) {
    if (endpoint.cancel->IsCancelled()) {
      result.error = QStringLiteral("the send was cancelled");
      result.cancelled = true;
      return result;
    }
    endpoint.cancel->Watch(c);
  }
  const CURLcode code = zav::curl::Library()->easy_perform(c);
  result.sent = code == CURLE_OK;
  result.cancelled = !result.sent && endpoint.cancel && endpoint.cancel->IsCancelled();
  if (!result.sent) result.error = QString::fromUtf8(*errorText ? errorText : zav::curl::Library()->easy_strerror(code));
  return result;
}
