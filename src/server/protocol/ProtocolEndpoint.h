#pragma once
// Carries protocol requests from HTTP to the dispatchers of the procedure
// table and back, applying the fault switches on the way:
//   main port: "…zav_globals…" paths reach Globals, every other path Login;
//   research port: every path reaches Reche (a firewall path token in front
//   of the path is allowed).
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "middleware/rpc/procedures/ProcedureDispatcher.h"
#include "server/http/HttpListener.h"
#include "server/protocol/ServerCore.h"

namespace zav::server {

enum class Port { Main, Research };

class CProtocolEndpoint {
 public:
  explicit CProtocolEndpoint(CServerCore& core);

  // The answer to one HTTP request that arrived on `port` of `address`.
  HttpResponse Handle(Port port, const std::string& address, const HttpRequest& request);
  // The sealed reply to one request message (no HTTP faults), written into
  // `memory`; its length, 0 when the memory was refused. `peer` is the
  // client's address ("" in process).
  std::size_t Serve(zav::rpc::RpcInterface iface, const std::string& address, const std::string& body,
                    zav::rpc::IRpcReplyMemory& memory, const std::string& peer = {});
  // Whether a request is long work (a search or a hit page) that goes to the
  // worker pool, and the key it takes turns under there (its session).
  static bool IsLongWork(Port port, const HttpRequest& request);
  static std::uint64_t WorkKey(const HttpRequest& request);
  // A request that may wait for a cancel of its session: on the worker pool
  // too, but each under a key of its own, so that waiting requests of one
  // session and the cancel do not queue behind each other.
  static bool WaitsForCancel(Port port, const HttpRequest& request);
  // A request the fault switches hold back: under a key of its own on the
  // worker pool as well, so that its wait stalls none of the other
  // connections its connection thread serves.
  bool IsHeldBack(Port port, const HttpRequest& request);

 private:
  const zav::rpc::CRpcDispatcher& LoginDispatcher(const std::string& address);

  CServerCore& m_core;
  zav::rpc::CRpcDispatcher m_globals;
  zav::rpc::CRpcDispatcher m_reche;
  std::mutex m_mutex;
  std::map<std::string, std::unique_ptr<zav::rpc::CRpcDispatcher>> m_login; // by listening address
};

} // namespace zav::server
