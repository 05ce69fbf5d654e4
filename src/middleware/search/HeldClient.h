#pragma once
// A research client held for one call and the copying of its reply: the
// connection's main one, or another of its research clients.
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/RpcClientKind.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/templates/TemplateHost.h"

#include <cstddef>
#include <mutex>
#include <utility>

class ISearchSessionHost;

// A research client held for one call and the copying of its reply, with the
// trace target that names it.
struct HeldClient {
  COvRecheClient* client = nullptr;
  zav::trace::TraceTarget target;
  std::unique_lock<std::mutex> hold;
};

// The connection's main research client.
inline HeldClient HoldMainClient(ITemplateHost& templates) {
  return {templates.RecheClient(), templates.Trace(), templates.HoldRecheClient()};
}

// The research client at `index` of the connection (traced as `kind`), or the
// main one when the connection has none there or, given its open flag, did
// not open it.
HeldClient HoldResearchClient(ISearchSessionHost& host, std::size_t index, RpcClientKind kind, int openFlag = -1);

// The connection's client for calls from other threads (the main one when it did not open).
HeldClient HoldOtherThreadsClient(ISearchSessionHost& host);

// One call on a held client: `call(target, client, &error)`, which copies
// what it keeps of the reply before the client is let go; the transport
// status and the error record.
template <class Call>
std::pair<int, RpcErrorStatus> CallHeld(HeldClient held, Call&& call) {
  zav::wire::_CErrorStatus* error = nullptr;
  const int rc = call(static_cast<const zav::trace::TraceTarget&>(held.target), held.client, &error);
  return {rc, PlainErrorStatus(error)};
}
