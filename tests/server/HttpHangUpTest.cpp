// Clients that hang up while the listener writes a large answer, plainly and
// over TLS: the write fails and ends that connection only, the listener goes
// on serving, and nothing raises SIGPIPE (left at its default here, as in a
// host process that did not ignore it).
#include "server/http/HttpListener.h"

#include "RawHttpClient.h"
#include "support/DefaultSigpipe.h"
#include "server/mail/NoSignalBio.h"
#include "support/SelfSignedCertificate.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <atomic>
#include <memory>
#include <string>

using namespace zav::server;
using zavtest::CRawHttpClient;

namespace {

const std::string kRequest = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nhi";

struct SslDeleter {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

// Asks, reads the first bytes of the answer and hangs up with the rest unread
// (so the listener's next writes meet a connection reset).
void AskAndHangUp(std::uint16_t port, bool tls) {
  CRawHttpClient tcp(port);
  ASSERT_TRUE(tcp.Connected());
  char start[4096];
  if (!tls) {
    ASSERT_TRUE(tcp.Send(kRequest));
    EXPECT_GT(::recv(tcp.Fd(), start, sizeof start, 0), 0);
    return;
  }
  std::unique_ptr<SSL_CTX, SslDeleter> context(SSL_CTX_new(TLS_client_method()));
  ASSERT_TRUE(context);
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
  std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(context.get()));
  ASSERT_TRUE(ssl && zav::server::SetNoSignalFd(ssl.get(), tcp.Fd()));
  ASSERT_EQ(SSL_connect(ssl.get()), 1);
  ASSERT_EQ(SSL_write(ssl.get(), kRequest.data(), static_cast<int>(kRequest.size())), static_cast<int>(kRequest.size()));
  EXPECT_GT(SSL_read(ssl.get(), start, sizeof start), 0);
}

TEST(HttpHangUpTest, AClientThatHangsUpDuringALargeAnswerEndsOnlyItsConnection) {
  const zavtest::DefaultSigpipe sigpipe;
  zavtest::SelfSignedCertificate identity;
  for (const bool tls : {false, true}) {
    HttpLimits limits;
    limits.threads = 1;
    std::atomic<int> handled{0};
    CHttpListener listener("127.0.0.1", 0, limits,
                           tls ? HttpTls{identity.CertificatePem(), identity.PrivateKeyPem()} : HttpTls{},
                           [&](const HttpRequest&) {
                             ++handled;
                             return HttpResponse{200, std::string(32 << 20, 'a')};
                           });
    for (int client = 0; client < 3; ++client) AskAndHangUp(listener.Port(), tls);
    EXPECT_EQ(handled, 3) << (tls ? "over TLS" : "plain");
  }
}

} // namespace
