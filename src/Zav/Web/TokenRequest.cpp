/*
 * Fetches the access token on a detached worker. PostTokenForm does the blocking transfer with
 * libcurl and reports failures in its reply, and StartTokenRequest turns that reply into a token
 * and posts it to the window. PrepareTokenRequest may run earlier to load the library. Both
 * workers hold a CWorkerTransfer made on the calling thread and ask it for admission before they
 * touch libcurl.
 */
#include "Web/TokenRequest.h"

#include "Web/SignOnProtocol.h"
#include "app/trace/TraceLog.h"
#include "uikit/AppMessage.h"
#include "utility/CurlApi.h"
#include "utility/CurlWorkers.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace {

// Runs only for a handle that was made, so Library() has already returned a table by then.
struct CurlDeleter {
  void operator()(CURL* curl) const { zav::curl::Library()->easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { zav::curl::Library()->slist_free_all(list); }
};

// Keeps the body up to the bound; a longer one ends the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* reply = static_cast<TokenReply*>(user);
  const size_t bytes = size * count;
  // Checked before appending, so the body never exceeds the bound. Returning 0 for a non-empty
  // block makes libcurl fail the transfer, and tooLarge tells this failure from others.
  if (reply->body.size() + bytes > signon::kMaxTokenReply) {
    reply->tooLarge = true;
    return 0;
  }
  reply->body.append(data, bytes);
  return bytes;
}

} // namespace

TokenReply PostTokenForm(const QUrl& url, const std::string& form, TokenRequestLimits limits) {
  TokenReply reply;
  if (!signon::TokenUrlAllowed(url)) {
    reply.error = "token address refused";
    return reply;
  }
  const zav::curl::Api* const api = zav::curl::Library();
  if (!api) {
    reply.error = "libcurl not available";
    return reply;
  }
  std::unique_ptr<CURL, CurlDeleter> curl(api->easy_init());
  if (!curl) {
    reply.error = "no transfer";
    return reply;
  }
  CURL* const c = curl.get();
  // The query of the configured address is not sent.
  const QByteArray address = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
  // libcurl keeps only the pointer to this list, as it does for the form's text below: both have
  // to live until easy_perform returns.
  std::unique_ptr<curl_slist, ListDeleter> headers(
      api->slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
  api->easy_setopt(c, CURLOPT_URL, address.constData());
  api->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed, so code and verifier reach only the address checked above. A 302
  // comes back as the status, and AccessTokenOfReply refuses it.
  api->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its timeouts, which does not suit a process with several
  // threads.
  api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  api->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
  api->easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalMs);
  api->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  api->easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  api->easy_setopt(c, CURLOPT_POSTFIELDS, form.c_str());
  api->easy_setopt(c, CURLOPT_WRITEFUNCTION, &CollectBody);
  api->easy_setopt(c, CURLOPT_WRITEDATA, &reply);
  zav::curl::CWorkerTransfer::AbortAtEnd(c);
  const CURLcode result = api->easy_perform(c);
  // A partial body is thrown away, and status 0 tells the caller that there is no answer to read.
  if (result != CURLE_OK) {
    reply.error = reply.tooLarge ? "answer larger than the bound" : api->easy_strerror(result);
    reply.status = 0;
    reply.body.clear();
    return reply;
  }
  long status = 0;
  api->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  reply.status = status;
  return reply;
}

void StartTokenRequest(HWND window, UINT message, WPARAM generation, QUrl url, std::string form,
                       TokenRequestLimits limits) {
  // Counted before the worker exists, so the program's end waits for it.
  auto transfer = std::make_unique<zav::curl::CWorkerTransfer>();
  std::thread([transfer = std::move(transfer), window, message, generation, url = std::move(url),
               form = std::move(form), limits]() mutable {
    QString token;
    try {
      const TokenReply reply = transfer->Admitted() ? PostTokenForm(url, form, limits) : TokenReply{0, {}, false, "the program ends"};
      if (reply.status == 0) {
        WriteTraceLog(CString(u"HTTPresponse not received: ") + CString::FromUtf8(reply.error), 6);
      } else {
        // Means only that an HTTP answer came, whatever its status; whether it holds a token is
        // checked next.
        WriteTraceLog(u"Success", 6);
        token = signon::AccessTokenOfReply(reply.status, reply.body);
        if (token.isEmpty())
          WriteTraceLog(CString::FromUtf8("No access token in the answer (HTTP " + std::to_string(reply.status) + ")"), 6);
      }
    } catch (const std::exception&) {
      token.clear();
    }
    // Posted after a failure too, with an empty token, so the window is not left waiting. The
    // generation lets the receiver drop an answer to an older sign-on.
    zui::postAppMessage(window, message, generation, 0, std::make_unique<zui::PayloadOf<QString>>(token));
    transfer.reset(); // the last step: what is left touches neither libcurl nor the application
  }).detach();
}

void PrepareTokenRequest() {
  static std::atomic<bool> asked{false};
  // exchange() reads and sets in one step, so two callers at the same time still start one worker.
  if (asked.exchange(true)) return;
  auto transfer = std::make_unique<zav::curl::CWorkerTransfer>();
  std::thread([transfer = std::move(transfer)]() mutable {
    // Called for its loading only; StartTokenRequest asks for the table again.
    if (transfer->Admitted()) (void)zav::curl::Library();
    transfer.reset();
  }).detach();
}
