// Cancels from another thread while the transport runs its requests, closes
// and opens again: each request ends answered or cancelled, nothing of a
// cancel reaches a later request, and the handles kept between openings go
// on working.
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "support/LoopbackHttpServer.h"
#include "utility/MemPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using zavtest::HttpAnswer;
using zavtest::HttpRequestRecord;
using zavtest::LoopbackHttpServer;

int PostOnce(CHttpTransport& transport) {
  char text[] = "request-body";
  RpcSegment segment;
  segment.bytes = reinterpret_cast<BYTE*>(text);
  segment.length = sizeof text - 1;
  segment.next = nullptr;
  RpcProgress progress;
  BYTE* body = nullptr;
  DWORD length = 0;
  return transport.Post(progress, &segment, segment.length, &body, &length);
}

HttpParams ParamsFor(int port) {
  HttpParams params;
  params.port = port;
  params.host = u"127.0.0.1";
  params.path = u"/cgi-bin/zav_login_6.8.2.cgi";
  params.connectTimeout = 2;
  params.sendTimeout = 2;
  params.receiveTimeout = 2;
  return params;
}

TEST(HttpTransportCancelRace, CancelsFromAnotherThreadAgainstRequestsAndReopenings) {
  LoopbackHttpServer server([](const HttpRequestRecord&) { return HttpAnswer::Ok("answer"); });
  CMemPool pool;
  ASSERT_NE(pool.Create(100000), 0);
  CHttpTransport transport;
  const HttpParams params = ParamsFor(server.Port());
  HttpParams other = params;
  other.receiveTimeout = 3; // a different opening: the handle is set up anew

  // One cancel a request, each a little later into it than the one before,
  // so that the cancels meet every phase: before the transfer, in the
  // connect, the send, the wait for the answer, and after its end.
  std::atomic<bool> done{false};
  std::atomic<int> requests{0};
  std::thread canceller([&] {
    int seen = 0;
    long delay = 0;
    while (!done.load()) {
      if (requests.load() == seen) {
        std::this_thread::yield();
        continue;
      }
      seen = requests.load();
      delay = (delay + 97) % 4000;
      for (long i = 0; i < delay && !done.load(); ++i) std::this_thread::yield();
      transport.Cancel();
    }
  });
  int answered = 0, cancelled = 0, otherOutcomes = 0;
  for (int round = 0; round < 60; ++round) {
    ASSERT_EQ(transport.Open(&pool, round % 3 == 2 ? other : params), RPC_OK);
    for (int i = 0; i < 3; ++i) {
      requests.fetch_add(1);
      const int status = PostOnce(transport);
      if (status == RPC_OK) ++answered;
      else if (status == RPC_ERR_CANCELED) ++cancelled;
      else ++otherOutcomes;
    }
    if (round % 2 == 1) transport.Close();
  }
  done = true;
  canceller.join();
  EXPECT_EQ(otherOutcomes, 0) << answered << " answered, " << cancelled << " cancelled";

  // A cancel before a request is no cancel of it: the requests after the
  // storm are answered, over a fresh and a kept opening alike.
  ASSERT_EQ(transport.Open(&pool, params), RPC_OK);
  EXPECT_EQ(PostOnce(transport), RPC_OK);
  EXPECT_EQ(PostOnce(transport), RPC_OK);
  transport.Close();
  ASSERT_EQ(transport.Open(&pool, other), RPC_OK);
  EXPECT_EQ(PostOnce(transport), RPC_OK);
}

} // namespace
