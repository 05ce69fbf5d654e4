#include "server/protocol/ProtocolEndpoint.h"

#include "server/protocol/MapPage.h"
#include "server/protocol/PortalPage.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SessionAccess.h"
#include "server/protocol/UpdatePackage.h"

#include "middleware/rpc/message/RpcMessage.h"

#include <array>
#include <cstring>
#include <optional>

namespace zav::server {

using zav::rpc::RpcInterface;

namespace {

constexpr std::size_t kProcedureOffset = 14;
// Every research procedure names its session first, right behind the header.
constexpr std::size_t kSessionOffset = zav::rpc::kRequestHeaderSize;

// The first N bytes of a request, opened: the scrambling of a message depends
// only on the position, so a copy of its head can be opened alone. None when
// the request is shorter.
template <std::size_t N>
std::optional<std::array<BYTE, N>> OpenedHead(const std::string& body) {
  if (body.size() < N) return std::nullopt;
  std::array<BYTE, N> head;
  std::memcpy(head.data(), body.data(), N);
  RpcUnscrambleBytes(head.data(), N);
  return head;
}

const zav::rpc::ProcedureInfo* RequestedProcedure(RpcInterface iface, const std::string& body) {
  const auto head = OpenedHead<kProcedureOffset + 2>(body);
  if (!head) return nullptr;
  const WORD number = static_cast<WORD>((*head)[kProcedureOffset] | ((*head)[kProcedureOffset + 1] << 8));
  return zav::rpc::FindProcedure(iface, number);
}

// The procedure a request names, for the fault switches.
const char* ProcedureName(RpcInterface iface, const std::string& body) {
  const zav::rpc::ProcedureInfo* info = RequestedProcedure(iface, body);
  return info ? info->name : "";
}

class CBlockMemory final : public zav::rpc::IRpcReplyMemory {
 public:
  explicit CBlockMemory(CHttpBodyBlock& block) : m_block(block) {}
  BYTE* Resize(std::size_t size) override { return reinterpret_cast<BYTE*>(m_block.Resize(size)); }

 private:
  CHttpBodyBlock& m_block;
};

} // namespace

CProtocolEndpoint::CProtocolEndpoint(CServerCore& core)
    : m_core(core), m_globals(RpcInterface::Globals), m_reche(RpcInterface::Reche) {
  AddGlobalsHandlers(m_globals, core);
  AddRecheHandlers(m_reche, core);
}

const zav::rpc::CRpcDispatcher& CProtocolEndpoint::LoginDispatcher(const std::string& address) {
  std::lock_guard lock(m_mutex);
  auto& dispatcher = m_login[address];
  if (!dispatcher) {
    dispatcher = std::make_unique<zav::rpc::CRpcDispatcher>(RpcInterface::Login);
    AddLoginHandlers(*dispatcher, m_core, address);
  }
  return *dispatcher;
}

std::size_t CProtocolEndpoint::Serve(RpcInterface iface, const std::string& address, const std::string& body,
                                     zav::rpc::IRpcReplyMemory& memory, const std::string& peer) {
  const FaultPlan plan = m_core.Faults().PlanFor(ProcedureName(iface, body));
  const RequestOrigin origin{peer};
  zav::rpc::RpcReplyOptions options;
  options.oppositeByteOrder = plan.oppositeByteOrder;
  options.pointerIds = plan.pointerIds;
  options.context = &origin;
  const auto* bytes = reinterpret_cast<const BYTE*>(body.data());
  switch (iface) {
    case RpcInterface::Login: return LoginDispatcher(address).ServeInto(bytes, body.size(), options, memory);
    case RpcInterface::Globals: return m_globals.ServeInto(bytes, body.size(), options, memory);
    case RpcInterface::Reche: break;
  }
  return m_reche.ServeInto(bytes, body.size(), options, memory);
}

bool CProtocolEndpoint::IsLongWork(Port port, const HttpRequest& request) {
  if (port != Port::Research) return false;
  const zav::rpc::ProcedureInfo* info = RequestedProcedure(RpcInterface::Reche, request.body);
  if (!info) return false;
  using zav::rpc::ProcedureId;
  // The calls that search the store (and may take up to the search budget).
  for (const ProcedureId id : {ProcedureId::Reche_r_DoRechercheAgentur, ProcedureId::Reche_r_DoRechercheCrossRe,
                               ProcedureId::Reche_r_DoRechercheExtSV, ProcedureId::Reche_r_GetTreffer,
                               ProcedureId::Reche_r_DoRechercheFieldGroups, ProcedureId::Reche_r_DoRechercheNevo,
                               ProcedureId::Reche_r_GetUserAblagen, ProcedureId::Reche_r_InitUserAblage,
                               ProcedureId::Reche_r_StartThemenClustering, ProcedureId::Reche_r_GetQuellenStatistic,
                               ProcedureId::Reche_r_GetTimeSlices, ProcedureId::Reche_r_CreateRechercheQuellen,
                               ProcedureId::Reche_r_CreateRechercheSuchzeit})
    if (info == &zav::rpc::Procedure(id)) return true;
  return false;
}

bool CProtocolEndpoint::WaitsForCancel(Port port, const HttpRequest& request) {
  return port == Port::Research && RequestedProcedure(RpcInterface::Reche, request.body) ==
                                       &zav::rpc::Procedure(zav::rpc::ProcedureId::Reche_r_GetExtAttachmentInfo);
}

std::uint64_t CProtocolEndpoint::WorkKey(const HttpRequest& request) {
  const auto head = OpenedHead<kSessionOffset + 4>(request.body);
  return head ? RpcLoadLe32(head->data() + kSessionOffset) : 0;
}

namespace {

RpcInterface InterfaceOf(Port port, const HttpRequest& request) {
  return port == Port::Research ? RpcInterface::Reche
         : request.path.find("zav_globals") != std::string::npos ? RpcInterface::Globals
                                                                 : RpcInterface::Login;
}

} // namespace

bool CProtocolEndpoint::IsHeldBack(Port port, const HttpRequest& request) {
  if (request.method != "POST") return false;
  const std::string procedure = ProcedureName(InterfaceOf(port, request), request.body);
  const FaultPlan plan = m_core.Faults().PlanFor(procedure);
  return procedure != "r_GetExtAttachmentInfo" && (plan.delayMilliseconds > 0 || plan.held);
}

HttpResponse CProtocolEndpoint::Handle(Port port, const std::string& address, const HttpRequest& request) {
  const RpcInterface iface = InterfaceOf(port, request);
  HttpResponse response;
  if (request.method != "POST") {
    // The one thing fetched without a call: the update package.
    if (port == Port::Main) {
      if (auto package = ServeUpdatePackage(m_core.Settings(), request)) return std::move(*package);
      if (auto page = ServeMapPage(request)) return std::move(*page);
      if (auto page = ServePortalPage(request, m_core.Tickets(), m_core.Now())) return std::move(*page);
    }
    response.status = 404;
    response.body = "not found\n";
    return response;
  }
  // A client cut off for guessing session ids gets no answer at all, but for
  // the calls of a live session bound to it.
  if (iface == RpcInterface::Reche && m_core.SessionMisses().Locked(request.peer, m_core.Now()) &&
      !ServesLiveSession(m_core, static_cast<std::uint32_t>(WorkKey(request)), request.peer)) {
    response.closeConnection = true;
    return response;
  }
  const std::string procedure = ProcedureName(iface, request.body);
  // A held call waits on its own thread (it is held back) until the test lets it go.
  // It is counted as "held:PROC", so the test knows the call is at the server.
  if (m_core.Faults().PlanFor(procedure).held) {
    m_core.Counters().Called("held:" + procedure);
    m_core.Faults().WaitWhileHeld(procedure);
  }
  const FaultPlan plan = m_core.Faults().PlanFor(procedure);
  // The attachment information spends its delay waiting for a cancel itself.
  if (procedure != "r_GetExtAttachmentInfo") response.delayMilliseconds = plan.delayMilliseconds;
  if (plan.closeConnection) {
    response.closeConnection = true;
    return response;
  }
  if (plan.http500) {
    response.status = 500;
    response.body = "internal server error\n";
    return response;
  }
  // The reply is written into the block it is sent from.
  CBlockMemory memory(response.block);
  const std::size_t length = Serve(iface, address, request.body, memory, request.peer);
  if (length == 0) {
    response.status = 500;
    response.body = "out of memory\n";
    return response;
  }
  // A short reply keeps the first half of the message: the client must find it incomplete.
  response.block.Shorten(plan.shortReply ? length / 2 : length);
  // The client keeps its connections for a later sign-in; those of a signed-out
  // session would hold a connection thread each until they idled out.
  response.endsOwner = iface == RpcInterface::Reche &&
                       RequestedProcedure(iface, request.body) == &zav::rpc::Procedure(zav::rpc::ProcedureId::Reche_r_DoLogoutRe);
  return response;
}

} // namespace zav::server
