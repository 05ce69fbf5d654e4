// The limits of the network-facing listener, seen from a raw socket.
#include "server/http/HttpListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

using namespace zav::server;

namespace {

// Sends the bytes and returns the status line of the answer ("" when the
// server closed the connection without one).
std::string Exchange(std::uint16_t port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return "no connection";
  }
  (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  ssize_t n = 0;
  while (answer.find("\r\n") == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0)
    answer.append(buffer, static_cast<size_t>(n));
  close(fd);
  return answer.substr(0, answer.find("\r\n"));
}

TEST(HttpLimitsTest, OversizedBodiesAndHeadsAndOtherMethodsAreRefused) {
  HttpLimits limits;
  limits.threads = 1;
  limits.maxBodyBytes = 1024;
  limits.maxHeadBytes = 8192;
  int handled = 0;
  CHttpListener listener("127.0.0.1", 0, limits, HttpTls{}, [&](const HttpRequest& r) {
    ++handled;
    return HttpResponse{200, "echo:" + r.body};
  });
  const std::uint16_t port = listener.Port();
  ASSERT_NE(port, 0);

  EXPECT_EQ(Exchange(port, "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc"),
            "HTTP/1.1 200 OK");
  EXPECT_EQ(handled, 1);
  const std::string big(2000, 'x');
  EXPECT_EQ(Exchange(port, "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 2000\r\nConnection: close\r\n\r\n" + big)
                .substr(0, 12),
            "HTTP/1.1 413");
  EXPECT_EQ(Exchange(port, "POST /x HTTP/1.1\r\nHost: a\r\nX-Long: " + std::string(20000, 'h') +
                               "\r\nContent-Length: 0\r\n\r\n")
                .substr(0, 10),
            "HTTP/1.1 4");
  EXPECT_EQ(Exchange(port, "GET /x HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n").substr(0, 12), "HTTP/1.1 405");
  EXPECT_EQ(handled, 1) << "refused requests never reach the handler";
}

TEST(HttpLimitsTest, ABadAddressOrABusyPortIsReported) {
  HttpLimits limits;
  auto handler = [](const HttpRequest&) { return HttpResponse{}; };
  EXPECT_THROW(CHttpListener("localhost", 0, limits, HttpTls{}, handler), HttpListenError);
  CHttpListener first("127.0.0.1", 0, limits, HttpTls{}, handler);
  EXPECT_THROW(CHttpListener("127.0.0.1", first.Port(), limits, HttpTls{}, handler), HttpListenError);
}

} // namespace
