// The research port's HTTP road with no work behind it: the listener set up
// as zavserver sets up its research port (a thread per connection, long calls
// under the search pool's rule for their session, the session as the
// connection's owner), answering the calls of each session with the given
// answer bodies in turn. What this process spends per search is what the road
// alone costs the server, below any handler.
//
//   zav_http_floor_server ANSWER_BODY...
//
// Its log (standard error) names the port ("Reche on port N") and ends with
// "zavserver ready", as zavserver's does. A POST to /handler-cpu answers the
// processor time its handler has taken so far (ns): reading the next answer
// and copying it into the reply's block.
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/ZavServer.h"
#include "server/http/HttpListener.h"
#include "server/http/WorkerPool.h"
#include "server/protocol/ProtocolEndpoint.h"

using namespace zav::server;

namespace {

long long ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class CRecordedAnswers {
 public:
  explicit CRecordedAnswers(std::vector<std::string> bodies) : m_bodies(std::move(bodies)) {}

  // The session's next answer, round and round.
  const std::string& Next(std::uint64_t session) {
    std::lock_guard lock(m_mutex);
    return m_bodies[m_next[session]++ % m_bodies.size()];
  }

 private:
  std::vector<std::string> m_bodies;
  std::mutex m_mutex;
  std::map<std::uint64_t, std::size_t> m_next;
};

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> bodies;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    bodies.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
  }
  if (bodies.empty()) {
    std::fprintf(stderr, "usage: zav_http_floor_server ANSWER_BODY...\n");
    return 2;
  }
  // The threads started below inherit the blocked signals; the main thread waits for them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  CRecordedAnswers answers(std::move(bodies));
  std::atomic<long long> handlerNs{0};
  const unsigned searchThreads = DefaultSearchThreads();
  CWorkerPool pool(searchThreads, MaxSearchThreads(searchThreads));
  HttpLimits limits;
  limits.threadPerConnection = true;
  HttpHooks hooks;
  // zavserver's research routes, less the fault switches' held calls.
  hooks.route = [&pool](const HttpRequest& r) {
    if (CProtocolEndpoint::WaitsForCancel(Port::Research, r)) {
      static std::atomic<std::uint64_t> next{0};
      return HttpRoute{&pool, (std::uint64_t{1} << 63) | next++};
    }
    return CProtocolEndpoint::IsLongWork(Port::Research, r) ? HttpRoute{&pool, CProtocolEndpoint::WorkKey(r)}
                                                            : HttpRoute{};
  };
  hooks.owner = [](const HttpRequest& r) { return CProtocolEndpoint::WorkKey(r); };
  CHttpListener listener("127.0.0.1", 0, limits, HttpTls{}, [&](const HttpRequest& r) {
    HttpResponse out;
    if (r.path == "/handler-cpu") {
      out.body = std::to_string(handlerNs.load());
      return out;
    }
    const long long start = ThreadCpuNs();
    const std::string& answer = answers.Next(CProtocolEndpoint::WorkKey(r));
    if (char* bytes = out.block.Resize(answer.size())) std::memcpy(bytes, answer.data(), answer.size());
    handlerNs += ThreadCpuNs() - start;
    return out;
  }, hooks);
  std::fprintf(stderr, "listening: Reche on port %u (HTTP)\nzavserver ready\n", static_cast<unsigned>(listener.Port()));
  std::fflush(stderr);
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
