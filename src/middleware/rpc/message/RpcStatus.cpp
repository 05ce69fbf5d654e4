#include "middleware/rpc/message/RpcStatus.h"

#include <cstdlib>
#include <iterator>

namespace {

constexpr std::size_t kServerPrefixLength = 8; // "SERVER: "

constexpr const char16_t* kStatusTexts[kRpcStatusCount] = {
    u"Ok",
    u"SERVER: System call accept() failed",
    u"SERVER: Unexpected app version / interface",
    u"SERVER: Unexpected UvoRpc version",
    u"SERVER: Can not bind to specified endpoint",
    u"SERVER: Illegal blob encountered",
    u"SERVER: Invalid CGI environment",
    u"SERVER: Unknown/Unsupported character set",
    u"SERVER: Can not connect to remote server",
    u"SERVER: Unexpected EOF detected",
    u"SERVER: Can not resolve hostname",
    u"SERVER: Error in HTTP protocol",
    u"SERVER: Can not access inifile",
    u"SERVER: Object is not initialized",
    u"SERVER: Failed to listen on specified endpoint",
    u"SERVER: Out of memory",
    u"SERVER: SSL is not supported by HTTP object",
    u"SERVER: Pointer to output parameter must not be NULL",
    u"SERVER: Illegal value for supplied parameter",
    u"SERVER: Failed to get address of remote socket",
    u"SERVER: Unexpected procedure number",
    u"SERVER: Unexpected error from pthread library",
    u"SERVER: Unexpected error when receiving data",
    u"SERVER: Unexpected error when waiting on socket",
    u"SERVER: Unexpected error when sending data",
    u"SERVER: Failed to create a socket",
    u"SERVER: Failed to get address of local socket",
    u"SERVER: Failed to set socket options",
    u"SERVER: Timeout occured",
    u"SERVER: Timeout on connect to remote server",
    u"SERVER: Timeout when receiving data",
    u"SERVER: Remote request timed out",
    u"SERVER: Timeout when sending data",
    u"SERVER: Unexpected error when parsing received data",
    u"SERVER: Unexpected error when handling UTF-16 string",
    u"SERVER: Unexpected error when handling UTF-8 string",
    u"SERVER: Unexpected error from WinHttp library",
    u"SERVER: Unexpected error from WinSock library",
    u"SERVER: Ressource is locked",
    u"SERVER: Call has been canceled",
    u"SERVER: Invalid chksum detected",
    u"SERVER: Target host refused connection",
    u"SERVER: Connection reset by peer",
    u"SERVER: Done",
    u"SERVER: SSL failure detected",
    u"SERVER: Procedure returned invalid return code",
    u"SERVER: Not implemented",
};

constexpr const char16_t* kUnknownStatus = u"SERVER: Unknown return code";

struct NamedCode {
  DWORD code;
  const char16_t* name;
};

constexpr NamedCode kSystemErrorNames[] = {
    {0, u"OK"},
    {6, u"ERROR_INVALID_HANDLE"},
    {8, u"ERROR_NOT_ENOUGH_MEMORY"},
    {18, u"ERROR_NO_MORE_FILES"},
    {50, u"ERROR_NOT_SUPPORTED"},
    {122, u"ERROR_INSUFFICIENT_BUFFER"},
    {259, u"ERROR_NO_MORE_ITEMS"},
    {12001, u"ERROR_WINHTTP_OUT_OF_HANDLES"},
    {12002, u"ERROR_WINHTTP_TIMEOUT"},
    {12004, u"ERROR_WINHTTP_INTERNAL_ERROR"},
    {12005, u"ERROR_WINHTTP_INVALID_URL"},
    {12006, u"ERROR_WINHTTP_UNRECOGNIZED_SCHEME"},
    {12007, u"ERROR_WINHTTP_NAME_NOT_RESOLVED"},
    {12009, u"ERROR_WINHTTP_INVALID_OPTION"},
    {12011, u"ERROR_WINHTTP_OPTION_NOT_SETTABLE"},
    {12012, u"ERROR_WINHTTP_SHUTDOWN"},
    {12015, u"ERROR_WINHTTP_LOGIN_FAILURE"},
    {12017, u"ERROR_WINHTTP_OPERATION_CANCELLED"},
    {12018, u"ERROR_WINHTTP_INCORRECT_HANDLE_TYPE"},
    {12019, u"ERROR_WINHTTP_INCORRECT_HANDLE_STATE"},
    {12029, u"ERROR_WINHTTP_CANNOT_CONNECT"},
    {12030, u"ERROR_WINHTTP_CONNECTION_ERROR"},
    {12032, u"ERROR_WINHTTP_RESEND_REQUEST"},
    {12037, u"ERROR_WINHTTP_SECURE_CERT_DATE_INVALID"},
    {12038, u"ERROR_WINHTTP_SECURE_CERT_CN_INVALID"},
    {12044, u"ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED"},
    {12045, u"ERROR_WINHTTP_SECURE_INVALID_CA"},
    {12057, u"ERROR_WINHTTP_SECURE_CERT_REV_FAILED"},
    {12100, u"ERROR_WINHTTP_CANNOT_CALL_BEFORE_OPEN"},
    {12101, u"ERROR_WINHTTP_CANNOT_CALL_BEFORE_SEND"},
    {12102, u"ERROR_WINHTTP_CANNOT_CALL_AFTER_SEND"},
    {12103, u"ERROR_WINHTTP_CANNOT_CALL_AFTER_OPEN"},
    {12150, u"ERROR_WINHTTP_HEADER_NOT_FOUND"},
    {12152, u"ERROR_WINHTTP_INVALID_SERVER_RESPONSE"},
    {12154, u"ERROR_WINHTTP_INVALID_QUERY_REQUEST"},
    {12155, u"ERROR_WINHTTP_HEADER_ALREADY_EXISTS"},
    {12156, u"ERROR_WINHTTP_REDIRECT_FAILED"},
    {12157, u"ERROR_WINHTTP_SECURE_CHANNEL_ERROR"},
    {12166, u"ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT"},
    {12167, u"ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT"},
    {12169, u"ERROR_WINHTTP_SECURE_INVALID_CERT"},
    {12170, u"ERROR_WINHTTP_SECURE_CERT_REVOKED"},
    {12172, u"ERROR_WINHTTP_NOT_INITIALIZED"},
    {12175, u"ERROR_WINHTTP_SECURE_FAILURE"},
    {12178, u"ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR"},
    {12179, u"ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE"},
    {12180, u"ERROR_WINHTTP_AUTODETECTION_FAILED"},
    {12181, u"ERROR_WINHTTP_HEADER_COUNT_EXCEEDED"},
    {12182, u"ERROR_WINHTTP_HEADER_SIZE_OVERFLOW"},
    {12183, u"ERROR_WINHTTP_CHUNKED_ENCODING_HEADER_SIZE_OVERFLOW"},
    {12184, u"ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW"},
};

} // namespace

const char16_t* RpcErrorText(int status) {
  // Widen before taking the magnitude: the smallest int has no positive counterpart.
  const long long magnitude = std::llabs(static_cast<long long>(status));
  const char16_t* text = magnitude < kRpcStatusCount ? kStatusTexts[magnitude] : kUnknownStatus;
  if (status <= 0) return text;
  return text + kServerPrefixLength;
}

const char16_t* WinHttpErrorName(DWORD code) {
  for (const NamedCode& entry : kSystemErrorNames)
    if (entry.code == code) return entry.name;
  return u"Unknown code returned from WINHTTP";
}
