#include "middleware/rpc/transport/HttpTransportErrors.h"

#include "middleware/rpc/message/RpcStatus.h"

#include <curl/curl.h>

#include <cerrno>

int MapTransportError(DWORD systemError, int timeoutCode, bool cancelled) {
  switch (systemError) {
    case kErrNotEnoughMemory: return RPC_ERR_NO_MEMORY;
    case kErrInvalidParameter: return RPC_ERR_ILLEGAL_VALUE;
    case kErrWinHttpTimeout: return timeoutCode ? timeoutCode : RPC_ERR_TIMEOUT;
    case kErrWinHttpNameNotResolved: return RPC_ERR_RESOLVE;
    case kErrWinHttpCannotConnect:
    case kErrWinHttpConnectionError: return RPC_ERR_CONNECT;
    case kErrWinHttpSecureFailure: return RPC_ERR_SSL;
    default: return cancelled ? RPC_ERR_CANCELED : RPC_ERR_WINHTTP;
  }
}

DWORD WinErrorFromCurl(int curlCode) {
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK: return 0;
    case CURLE_OUT_OF_MEMORY: return kErrNotEnoughMemory;
    case CURLE_BAD_FUNCTION_ARGUMENT: return kErrInvalidParameter;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return kErrWinHttpInvalidUrl;
    case CURLE_OPERATION_TIMEDOUT: return kErrWinHttpTimeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kErrWinHttpNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kErrWinHttpCannotConnect;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return kErrWinHttpConnectionError;
    case CURLE_ABORTED_BY_CALLBACK: return kErrWinHttpCancelled;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING: return kErrWinHttpInvalidServerResponse;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED: return kErrWinHttpSecureFailure;
    default: return kErrWinHttpInternal;
  }
}

DWORD WinErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return kErrPathNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrAccessDenied;
    case ENOMEM: return kErrNotEnoughMemory;
    case ENOSPC: return kErrDiskFull;
    case EINVAL: return kErrInvalidParameter;
    default: return kErrWinHttpInternal;
  }
}
