#pragma once
// The in-process carriage of the benchmarks, counting the CPU time the server
// spends on the calls (they run on the calling thread).
#include <time.h>

#include "server/protocol/InProcessTransport.h"

namespace zavbench {

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class CTimedTransport : public CRpcTransport {
 public:
  CTimedTransport(zav::server::CProtocolEndpoint& endpoint, double& serverSeconds)
      : m_inner(endpoint, zav::rpc::RpcInterface::Reche), m_serverSeconds(serverSeconds) {}
  int Open(CMemPool* pool, const HttpParams& params) override { return m_inner.Open(pool, params); }
  int Post(RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
           DWORD* bodyLength) override {
    const double start = ThreadCpuSeconds();
    const int rc = m_inner.Post(progress, chain, totalLength, body, bodyLength);
    m_serverSeconds += ThreadCpuSeconds() - start;
    return rc;
  }
  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return u""; }

 private:
  zav::server::CInProcessTransport m_inner;
  double& m_serverSeconds;
};

} // namespace zavbench
