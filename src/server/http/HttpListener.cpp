#include "server/http/HttpListener.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <mutex>
#include <thread>
#include <vector>

#include "server/http/ConnectionWatch.h"
#include "server/http/PeerIdentity.h"
#include "server/http/RequestFraming.h"
#include "server/http/WorkerPool.h"

namespace zav::server {
namespace {

// TLS 1.2 and 1.3 only, with GnuTLS's usual ciphers.
constexpr const char* kTlsPriorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";

// What one request gathers while its body arrives, and its answer when that is
// made on a worker pool.
struct RequestState {
  // The target as the request line brought it, before the library decoded it in place.
  const char* target = nullptr;
  std::size_t targetSize = 0;
  bool targetHasCr = false;
  bool targetHasBlank = false; // the request line held more than three parts
  std::string query;           // copied before the library cuts and decodes it in place
  bool headChecked = false;
  std::string body;
  bool answered = false;
  HttpResponse answer;
};

MHD_Result Queue(MHD_Connection* connection, unsigned status, MHD_Response* response, bool close) {
  if (!response) return MHD_NO;
  if (!MHD_get_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE))
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/octet-stream");
  // An answer given before the body was read: the rest of the connection's
  // bytes cannot be told apart from a next request.
  if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  const MHD_Result result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return result;
}

MHD_Result Answer(MHD_Connection* connection, unsigned status, const std::string& body, bool close = false) {
  return Queue(connection, status,
               MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY),
               close);
}

// A header value the handler made: a line break in it would start a header of its own.
bool SafeHeaderValue(const std::string& value) { return value.find_first_of("\r\n", 0, 3) == std::string::npos; }

// A page with its type, policy, redirect, cookie and caching headers.
MHD_Result AnswerPage(MHD_Connection* connection, const HttpResponse& out) {
  bool safe = SafeHeaderValue(out.contentType) && SafeHeaderValue(out.contentPolicy) && SafeHeaderValue(out.location);
  for (const std::string& cookie : out.setCookies) safe = safe && SafeHeaderValue(cookie);
  if (!safe) return Answer(connection, 500, "internal error\n");
  MHD_Response* response =
      MHD_create_response_from_buffer(out.body.size(), const_cast<char*>(out.body.data()), MHD_RESPMEM_MUST_COPY);
  if (response) {
    MHD_add_response_header(response, "Content-Type", out.contentType.c_str());
    if (!out.contentPolicy.empty()) MHD_add_response_header(response, "Content-Security-Policy", out.contentPolicy.c_str());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    if (!out.location.empty()) MHD_add_response_header(response, "Location", out.location.c_str());
    for (const std::string& cookie : out.setCookies) MHD_add_response_header(response, "Set-Cookie", cookie.c_str());
    if (out.noStore) {
      MHD_add_response_header(response, "Cache-Control", "no-store");
      // A page's address may carry a code: it goes to no other site.
      MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    }
  }
  return Queue(connection, out.status, response, false);
}

// The block goes to the library, which frees it once the answer is out.
MHD_Result Answer(MHD_Connection* connection, unsigned status, CHttpBodyBlock& block) {
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback(
      block.Size(), const_cast<char*>(block.Data()), [](void* bytes) { std::free(bytes); });
  if (response) block.Release();
  return Queue(connection, status, response, false);
}

std::vector<std::pair<std::string, std::string>> Headers(MHD_Connection* connection) {
  std::vector<std::pair<std::string, std::string>> headers;
  MHD_get_connection_values(
      connection, MHD_HEADER_KIND,
      [](void* list, MHD_ValueKind, const char* name, const char* value) {
        static_cast<std::vector<std::pair<std::string, std::string>>*>(list)->emplace_back(name ? name : "",
                                                                                         value ? value : "");
        return MHD_YES;
      },
      &headers);
  return headers;
}

// Where a text the library handed out lies within the head; false when it lies elsewhere.
bool PlaceInHead(std::string_view head, const char* text, std::size_t& at) {
  const auto begin = reinterpret_cast<std::uintptr_t>(head.data());
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  if (!text || address < begin || address > begin + head.size()) return false;
  at = address - begin;
  return true;
}

// The head's lines as the library left them (RequestFraming.h). Only the 0.9
// libraries cut the head in place and hand out pointers into it; a library
// that keeps its texts elsewhere is left to its own checks.
FramingRefusal CheckLinesOfHead(MHD_Connection* connection, const RequestState& request, const char* method,
                                const char* version) {
  static const bool inPlace = std::strncmp(MHD_get_version(), "0.9.", 4) == 0;
  const MHD_ConnectionInfo* size = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
  if (!inPlace || !size || !method || !version) return {};
  struct Walk {
    std::string_view head;
    std::vector<HeadField> fields;
  } walk{std::string_view(method, size->header_size), {}};
  HeadRequestLine line;
  if (!PlaceInHead(walk.head, version, line.version)) return {};
  line.methodSize = std::strlen(method);
  line.versionSize = std::strlen(version);
  line.targetInHead = PlaceInHead(walk.head, request.target, line.target);
  line.targetSize = request.targetSize;
  line.targetHasCr = request.targetHasCr;
  line.targetHasBlank = request.targetHasBlank;
  MHD_get_connection_values_n(
      connection, MHD_HEADER_KIND,
      [](void* list, MHD_ValueKind, const char* name, size_t nameSize, const char* value, size_t valueSize) {
        auto& w = *static_cast<Walk*>(list);
        HeadField field;
        field.nameSize = nameSize;
        field.valueSize = valueSize;
        field.inHead = PlaceInHead(w.head, name, field.name) && PlaceInHead(w.head, value, field.value);
        w.fields.push_back(field);
        return MHD_YES;
      },
      &walk);
  return CheckHeadLines(walk.head, line, walk.fields);
}

std::string PeerAddress(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  char text[INET6_ADDRSTRLEN] = "";
  if (!info || !info->client_addr) return text;
  if (info->client_addr->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(info->client_addr)->sin_addr, text, sizeof text);
  else if (info->client_addr->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(info->client_addr)->sin6_addr, text, sizeof text);
  return text;
}

// Once raised it stays readable, for every delay that waits on it.
class CStopSignal {
 public:
  CStopSignal() : m_fd(eventfd(0, EFD_CLOEXEC)) {
    if (m_fd < 0) throw HttpListenError("no event descriptor for the listener");
  }
  ~CStopSignal() { close(m_fd); }
  CStopSignal(const CStopSignal&) = delete;
  CStopSignal& operator=(const CStopSignal&) = delete;
  void Raise() {
    const std::uint64_t one = 1;
    (void)!write(m_fd, &one, sizeof one);
  }
  int Fd() const { return m_fd; }

 private:
  int m_fd;
};

// Waits out a delay until the stop is raised or the client on `socket` hangs
// up; true for the hang-up. A held call whose client has gone holds no thread.
bool WaitOutDelay(unsigned milliseconds, int stop, int socket) {
  pollfd fds[2] = {{stop, POLLIN, 0}, {socket, POLLRDHUP, 0}};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    const int ready = poll(fds, socket >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && fds[0].revents == 0 && fds[1].revents != 0;
  }
}

int SocketOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  return fd ? fd->connect_fd : -1;
}

CConnectionWatch::Connection* Watched(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<CConnectionWatch::Connection*>(info->socket_context) : nullptr;
}

// The peer's identity, found once when the connection started (PeerIdentity.h).
std::string PeerOf(MHD_Connection* connection) {
  const CConnectionWatch::Connection* watched = Watched(connection);
  return watched ? watched->peer : PeerAddress(connection);
}

} // namespace

struct CHttpListener::State {
  HttpHandler handler;
  HttpHooks hooks;
  HttpLimits limits;
  bool tls = false;
  std::string certificate; // libmicrohttpd keeps pointers to these
  std::string key;
  std::unique_ptr<CConnectionWatch> watch;
  MHD_Daemon* daemon = nullptr;

  // Requests on a worker pool, whose connections are suspended.
  std::mutex mutex;
  std::condition_variable allResumed;
  unsigned suspended = 0;
  bool stopping = false;
  CStopSignal stop; // a stopping server does not wait out the delays it adds

  // The handler's answer to a request that came on `socket`.
  HttpResponse Run(const HttpRequest& in, int socket) {
    HttpResponse out;
    try {
      out = handler(in);
      if (out.endsOwner && hooks.owner) watch->CloseOwnedBy(hooks.owner(in), in.peer);
    } catch (...) { // nothing may cross the library's callbacks
      out = HttpResponse{500, "internal error\n"};
    }
    if (out.delayMilliseconds && WaitOutDelay(out.delayMilliseconds, stop.Fd(), socket))
      out.closeConnection = true; // no one is there for the answer
    return out;
  }

  MHD_Result Send(MHD_Connection* connection, HttpResponse& out) {
    if (out.closeConnection) return MHD_NO;
    if (!out.block.Empty()) {
      watch->Answering(Watched(connection), out.block.Size());
      return Answer(connection, out.status, out.block);
    }
    watch->Answering(Watched(connection), out.body.size());
    if (!out.contentType.empty()) return AnswerPage(connection, out);
    return Answer(connection, out.status, out.body);
  }

  // The request goes to the pool; its connection waits suspended and is
  // resumed with the answer in its state.
  void Offload(MHD_Connection* connection, RequestState* request, HttpRequest in, const HttpRoute& route) {
    {
      std::lock_guard lock(mutex);
      ++suspended;
    }
    MHD_suspend_connection(connection);
    route.pool->Submit(route.key, [this, connection, request, in = std::move(in)] {
      request->answer = Stopping() ? HttpResponse{503, "the server is stopping\n", false, 0} : Run(in, SocketOf(connection));
      request->answered = true;
      MHD_resume_connection(connection);
      std::lock_guard lock(mutex);
      if (--suspended == 0) allResumed.notify_all();
    });
  }

  bool Stopping() {
    std::lock_guard lock(mutex);
    return stopping;
  }

  // With a thread per connection: the request runs under the pool's rule,
  // here when its key may start at once, and the answer goes out at once.
  MHD_Result RunRouted(MHD_Connection* connection, const HttpRequest& in, const HttpRoute& route) {
    HttpResponse out;
    route.pool->Run(route.key, [&] {
      out = Stopping() ? HttpResponse{503, "the server is stopping\n", false, 0} : Run(in, SocketOf(connection));
    });
    return Send(connection, out);
  }

  static MHD_Result Access(void* cls, MHD_Connection* connection, const char* url, const char* method,
                           const char* version, const char* upload, size_t* uploadSize, void** context) {
    auto* self = static_cast<State*>(cls);
    auto* request = static_cast<RequestState*>(*context);
    if (!request) { // the request line's callback makes it; this is for safety
      request = new RequestState;
      *context = request;
    }
    if (!request->headChecked) {
      request->headChecked = true;
      // Refused before any of the body is read: waiting for a body that will
      // be thrown away would hold the connection as long as its sender likes.
      const auto headers = Headers(connection);
      FramingRefusal refusal = CheckLinesOfHead(connection, *request, method, version);
      if (!refusal.status) refusal = CheckHost(version ? version : "", headers);
      std::size_t bodyLimit = self->limits.maxBodyBytes;
      if (self->hooks.bodyLimit) bodyLimit = std::min(bodyLimit, self->hooks.bodyLimit(url ? url : ""));
      if (!refusal.status) refusal = CheckFraming(headers, bodyLimit);
      if (refusal.status) return Answer(connection, refusal.status, refusal.text, true);
      return MHD_YES;
    }
    if (*uploadSize != 0) {
      // Too late for an answer (the library takes none while a body arrives): the
      // connection ends here.
      const std::size_t bodyLimit = self->hooks.bodyLimit
                                        ? std::min(self->limits.maxBodyBytes, self->hooks.bodyLimit(url ? url : ""))
                                        : self->limits.maxBodyBytes;
      if (request->body.size() + *uploadSize > bodyLimit) return MHD_NO;
      request->body.append(upload, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    if (request->answered) return self->Send(connection, request->answer); // back from the pool
    const bool get = self->limits.acceptGet && std::strcmp(method, "GET") == 0;
    if (std::strcmp(method, "POST") != 0 && !get)
      return Answer(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "POST only\n");
    HttpRequest in{method, url ? url : "", std::move(request->body), self->tls, PeerOf(connection)};
    in.query = std::move(request->query);
    if (const char* cookie = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Cookie")) in.cookie = cookie;
    if (const char* type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Type")) in.contentType = type;
    self->watch->Handling(Watched(connection), self->hooks.owner ? self->hooks.owner(in) : 0);
    const HttpRoute route = self->hooks.route ? self->hooks.route(in) : HttpRoute{};
    if (route.pool && self->limits.threadPerConnection) return self->RunRouted(connection, in, route);
    if (route.pool) {
      self->Offload(connection, request, std::move(in), route);
      return MHD_YES;
    }
    HttpResponse out = self->Run(in, SocketOf(connection));
    return self->Send(connection, out);
  }

  static void Completed(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode code) {
    delete static_cast<RequestState*>(*context);
    *context = nullptr;
    // The answer is out: until the next request, the connection is idle.
    if (code == MHD_REQUEST_TERMINATED_COMPLETED_OK) static_cast<State*>(cls)->watch->Completed(Watched(connection));
  }

  static void Notify(void* cls, MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code) {
    auto* self = static_cast<State*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      if (!fd) {
        *socketContext = nullptr;
        return;
      }
      const std::string peer = PeerIdentity(PeerAddress(connection), LocalPeerAccount(fd->connect_fd));
      *socketContext = self->watch->Opened(fd->connect_fd, peer);
    } else {
      self->watch->Closed(static_cast<CConnectionWatch::Connection*>(*socketContext));
      *socketContext = nullptr;
    }
  }

  // The request's state starts here, where the target is still as it came;
  // the library hands it to Access and to Completed, which frees it.
  static void* RequestLine(void* cls, const char* uri, MHD_Connection* connection) {
    static_cast<State*>(cls)->watch->Receiving(Watched(connection));
    auto* request = new RequestState;
    request->target = uri;
    request->targetSize = uri ? std::strlen(uri) : 0;
    request->targetHasCr = uri && std::memchr(uri, '\r', request->targetSize);
    request->targetHasBlank = uri && (std::memchr(uri, ' ', request->targetSize) || std::memchr(uri, '\t', request->targetSize));
    if (const char* question = uri ? std::strchr(uri, '?') : nullptr) request->query = question + 1;
    return request;
  }
};

CHttpListener::CHttpListener(const std::string& address, std::uint16_t port, const HttpLimits& limits,
                             const HttpTls& tls, HttpHandler handler, HttpHooks hooks)
    : m_state(std::make_unique<State>()), m_address(address) {
  m_state->handler = std::move(handler);
  m_state->hooks = std::move(hooks);
  m_state->limits = limits;
  m_state->tls = !tls.certificatePem.empty();
  m_state->certificate = tls.certificatePem;
  m_state->key = tls.privateKeyPem;
  ConnectionPolicy policy;
  policy.maxConnections = limits.maxConnections;
  policy.maxConnectionsPerPeer = limits.maxConnectionsPerPeer;
  policy.requestDeadline = std::chrono::seconds(limits.requestTimeoutSeconds);
  m_state->watch = std::make_unique<CConnectionWatch>(policy, m_state->hooks.log);

  sockaddr_storage storage{};
  // A connection's own thread waits where a shared one would suspend the connection.
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO |
                   (limits.threadPerConnection ? MHD_USE_THREAD_PER_CONNECTION : MHD_ALLOW_SUSPEND_RESUME);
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

  // The watch keeps the connection limits (it can make room, the library can
  // only refuse); the library's own limit is a backstop above it for
  // connections the watch has shut down and the library has not closed yet.
  std::vector<MHD_OptionItem> options = {
      {MHD_OPTION_SOCK_ADDR, 0, &storage},
      {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(limits.maxConnections + limits.maxConnections / 2 + 8),
       nullptr},
      {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(limits.maxHeadBytes), nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(limits.idleTimeoutSeconds), nullptr},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&State::Completed), m_state.get()},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&State::Notify), m_state.get()},
      {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&State::RequestLine), m_state.get()},
  };
  if (!limits.threadPerConnection)
    options.push_back({MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(limits.threads ? limits.threads : 1), nullptr});
  if (m_state->tls) {
    options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(m_state->certificate.c_str())});
    options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(m_state->key.c_str())});
    options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char*>(kTlsPriorities)});
  }
  options.push_back({MHD_OPTION_END, 0, nullptr});
  m_state->daemon = MHD_start_daemon(flags, port, nullptr, nullptr, &State::Access, m_state.get(),
                                     MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
  if (!m_state->daemon)
    throw HttpListenError("cannot listen on " + address + " port " + std::to_string(port) +
                          (m_state->tls ? " (HTTPS)" : ""));
  const MHD_DaemonInfo* info = MHD_get_daemon_info(m_state->daemon, MHD_DAEMON_INFO_BIND_PORT);
  m_port = info ? info->port : port;
}

CHttpListener::~CHttpListener() {
  if (!m_state->daemon) return;
  {
    // Requests waiting on a pool are answered "stopping"; the library must not
    // be stopped while a connection is suspended.
    std::unique_lock lock(m_state->mutex);
    m_state->stopping = true;
    m_state->stop.Raise();
    m_state->allResumed.wait(lock, [this] { return m_state->suspended == 0; });
  }
  MHD_stop_daemon(m_state->daemon);
}

} // namespace zav::server
