#pragma once
// The parameter block from which an RPC client and its transport are opened.
// The connection object fills one per client from the settings and frees its
// texts again; the field order is the connection object's.
#include "platform/WinTypes.h"

#include <string>
#include <string_view>

struct RpcProgress;
using RpcProgressCallback = void (*)(RpcProgress*);

struct HttpParams {
  INT port = 0;                 // 0 or less: 443 with HTTPS, else 80
  INT usePathToken = 0;         // prefix the path with a token that encodes the port
  INT connectTimeout = 0;       // seconds; negative = transport default
  INT retryCount = 0;           // further attempts after a failed one
  INT retryDelay = 0;           // seconds between attempts
  INT retryOnTimeout = 0;
  RpcProgressCallback progressCallback = nullptr;
  DWORD callbackContext = 0;
  const char16_t* host = nullptr;
  const char16_t* path = nullptr;
  const char16_t* proxy = nullptr; // one proxy or a list separated by blanks or semicolons
  INT useProxy = 0;
  INT useWpad = 0;
  INT https = 0;
  INT sendTimeout = 0;          // seconds; negative = transport default
  INT receiveTimeout = 0;       // seconds; negative = transport default
  INT retryOnError = 0;
  DWORD maxReplyBytes = 0;      // largest reply body held in memory; 0 = transport default
};

// Whether a text of a parameter block is the kept one, a null text counting
// as empty: one pass over both, without measuring the block's text first.
inline bool SameParamText(std::u16string_view kept, const char16_t* text) {
  if (!text) return kept.empty();
  for (const char16_t ch : kept)
    if (*text++ != ch) return false; // also where the block's text ends early
  return *text == u'\0';
}

// What a client was opened with: every field of a block but the progress
// callback and its context, the texts kept as copies.
class HttpParamsCopy {
 public:
  explicit HttpParamsCopy(const HttpParams& params)
      : m_fields(params), m_host(params.host ? params.host : u""), m_path(params.path ? params.path : u""),
        m_proxy(params.proxy ? params.proxy : u"") {
    m_fields.host = m_fields.path = m_fields.proxy = nullptr;
  }
  bool Matches(const HttpParams& params) const {
    const HttpParams& f = m_fields;
    return f.port == params.port && f.usePathToken == params.usePathToken &&
           f.connectTimeout == params.connectTimeout && f.retryCount == params.retryCount &&
           f.retryDelay == params.retryDelay && f.retryOnTimeout == params.retryOnTimeout &&
           f.useProxy == params.useProxy && f.useWpad == params.useWpad && f.https == params.https &&
           f.sendTimeout == params.sendTimeout && f.receiveTimeout == params.receiveTimeout &&
           f.retryOnError == params.retryOnError && f.maxReplyBytes == params.maxReplyBytes &&
           SameParamText(m_host, params.host) && SameParamText(m_path, params.path) &&
           SameParamText(m_proxy, params.proxy);
  }

 private:
  HttpParams m_fields; // its texts are null
  std::u16string m_host, m_path, m_proxy;
};
