/*
 * Turns each RPC call into one HTTP/1.1 POST on a fresh TCP connection whose source address is
 * fixed by the caller, and hands the answer's body back in pool memory. BoundClient builds a
 * client around such a transport and opens it, which stores the pool, port and path that Post
 * later relies on, so Open has to come before the first Post. No connection outlives its call.
 */
#pragma once
// A carriage for the client classes that sends each call over a connection of
// its own from a chosen loopback address (127.0.0.x): the server sees that
// address as the client's, so several "machines" can talk to one test server.
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/RpcTransport.h"
#include "platform/CString.h"
#include "utility/MemPool.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

namespace zavtest {

class CBoundTransport : public CRpcTransport {
 public:
  explicit CBoundTransport(std::string local) : m_local(std::move(local)) {}

  int Open(CMemPool* pool, const HttpParams& params) override {
    m_pool = pool;
    m_port = static_cast<std::uint16_t>(params.port);
    m_path = params.path ? CString(params.path).ToUtf8() : "/";
    return pool ? RPC_OK : RPC_ERR_ILLEGAL_VALUE;
  }

  int Post(RpcProgress&, const RpcSegment* chain, DWORD totalLength, BYTE** body, DWORD* bodyLength) override {
    std::string request = "POST " + m_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                          std::to_string(totalLength) + "\r\nConnection: close\r\n\r\n";
    for (const RpcSegment* s = chain; s; s = s->next) request.append(reinterpret_cast<const char*>(s->bytes), s->length);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, m_local.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(m_port);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    // A server that stays silent for ten seconds ends the receive loop instead of hanging the
    // test; what arrived until then is judged below.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Binding before connecting is what sets the source address the server sees. The local port
    // stays 0, so the system picks a free one and several connections can share an address.
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
      close(fd);
      return RPC_ERR_CONNECT;
    }
    std::string answer;
    // MSG_NOSIGNAL turns a connection closed by the server into an error instead of a SIGPIPE that
    // would end the test process. After a short send the answer stays empty and the call ends as
    // RPC_ERR_RECEIVE.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[65536];
      ssize_t n = 0;
      while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    const std::size_t head = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 200", 0) != 0 || head == std::string::npos) return RPC_ERR_RECEIVE;
    const std::size_t length = answer.size() - head - 4;
    // An empty body still gets one byte, so the caller receives a real pointer with length 0. The
    // memory belongs to the pool given to Open.
    auto* copy = static_cast<BYTE*>(m_pool->Alloc(length ? length : 1, 8));
    if (!copy) return RPC_ERR_NO_MEMORY;
    std::memcpy(copy, answer.data() + head + 4, length);
    *body = copy;
    *bodyLength = static_cast<DWORD>(length);
    return RPC_OK;
  }

  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return u""; }

 private:
  std::string m_local;
  std::uint16_t m_port = 0;
  std::string m_path;
  CMemPool* m_pool = nullptr;
};

// A client of the given class whose calls come from `local`.
template <class Client>
std::unique_ptr<Client> BoundClient(const std::string& local, int port, const char16_t* path) {
  auto client = std::make_unique<Client>(std::make_unique<CBoundTransport>(local), nullptr);
  HttpParams params;
  params.host = u"127.0.0.1";
  params.port = port;
  params.path = path;
  client->OpenUtf16(params);
  return client;
}

} // namespace zavtest
