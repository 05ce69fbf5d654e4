#include "server/http/HttpListener.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace zav::server {
namespace {

// What one request gathers while its body arrives.
struct RequestState {
  std::string body;
};

MHD_Result Answer(MHD_Connection* connection, unsigned status, const std::string& body) {
  MHD_Response* response =
      MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/octet-stream");
  const MHD_Result result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return result;
}

std::string PeerAddress(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return "";
  char text[INET6_ADDRSTRLEN] = "";
  if (info->client_addr->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(info->client_addr)->sin_addr, text, sizeof text);
  else if (info->client_addr->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(info->client_addr)->sin6_addr, text, sizeof text);
  return text;
}

MHD_Result TooLarge(MHD_Connection* connection) {
  return Answer(connection, MHD_HTTP_CONTENT_TOO_LARGE, "request body too large\n");
}

} // namespace

struct CHttpListener::State {
  HttpHandler handler;
  HttpLimits limits;
  bool tls = false;
  std::string certificate; // libmicrohttpd keeps pointers to these
  std::string key;
  MHD_Daemon* daemon = nullptr;

  static MHD_Result Access(void* cls, MHD_Connection* connection, const char* url, const char* method,
                           const char* /*version*/, const char* upload, size_t* uploadSize, void** context) {
    auto* self = static_cast<State*>(cls);
    auto* request = static_cast<RequestState*>(*context);
    if (!request) {
      request = new RequestState;
      *context = request;
      const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
      // Refused at once: waiting for a body that will be thrown away would hold
      // the connection as long as its sender likes.
      if (length && std::strtoull(length, nullptr, 10) > self->limits.maxBodyBytes) return TooLarge(connection);
      return MHD_YES;
    }
    if (*uploadSize != 0) {
      // Too late for an answer (the library takes none while a body arrives): the
      // connection ends here.
      if (request->body.size() + *uploadSize > self->limits.maxBodyBytes) return MHD_NO;
      request->body.append(upload, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    if (std::strcmp(method, "POST") != 0) return Answer(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "POST only\n");
    HttpRequest in{method, url ? url : "", std::move(request->body), self->tls, PeerAddress(connection)};
    HttpResponse out;
    try {
      out = self->handler(in);
    } catch (const std::exception&) {
      out = HttpResponse{500, "internal error\n"};
    }
    if (out.delayMilliseconds) std::this_thread::sleep_for(std::chrono::milliseconds(out.delayMilliseconds));
    if (out.closeConnection) return MHD_NO;
    return Answer(connection, out.status, out.body);
  }

  static void Completed(void* /*cls*/, MHD_Connection* /*connection*/, void** context,
                        MHD_RequestTerminationCode /*code*/) {
    delete static_cast<RequestState*>(*context);
    *context = nullptr;
  }
};

CHttpListener::CHttpListener(const std::string& address, std::uint16_t port, const HttpLimits& limits,
                             const HttpTls& tls, HttpHandler handler)
    : m_state(std::make_unique<State>()), m_address(address) {
  m_state->handler = std::move(handler);
  m_state->limits = limits;
  m_state->tls = !tls.certificatePem.empty();
  m_state->certificate = tls.certificatePem;
  m_state->key = tls.privateKeyPem;

  sockaddr_storage storage{};
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO;
  if (auto* v4 = reinterpret_cast<sockaddr_in*>(&storage); inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
  } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
             inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    flags |= MHD_USE_IPv6;
  } else {
    throw HttpListenError("not a numeric IP address: " + address);
  }
  if (m_state->tls) flags |= MHD_USE_TLS;

  MHD_OptionItem options[] = {
      {MHD_OPTION_SOCK_ADDR, 0, &storage},
      {MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(limits.threads ? limits.threads : 1), nullptr},
      {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(limits.maxConnections), nullptr},
      {MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<intptr_t>(limits.maxConnectionsPerPeer), nullptr},
      {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(limits.maxHeadBytes), nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(limits.idleTimeoutSeconds), nullptr},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&State::Completed), nullptr},
      {m_state->tls ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, 0,
       const_cast<char*>(m_state->certificate.c_str())},
      {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(m_state->key.c_str())},
      {MHD_OPTION_END, 0, nullptr},
  };
  m_state->daemon = MHD_start_daemon(flags, port, nullptr, nullptr, &State::Access, m_state.get(),
                                     MHD_OPTION_ARRAY, options, MHD_OPTION_END);
  if (!m_state->daemon)
    throw HttpListenError("cannot listen on " + address + " port " + std::to_string(port) +
                          (m_state->tls ? " (HTTPS)" : ""));
  const MHD_DaemonInfo* info = MHD_get_daemon_info(m_state->daemon, MHD_DAEMON_INFO_BIND_PORT);
  m_port = info ? info->port : port;
}

CHttpListener::~CHttpListener() {
  if (m_state->daemon) MHD_stop_daemon(m_state->daemon);
}

} // namespace zav::server
