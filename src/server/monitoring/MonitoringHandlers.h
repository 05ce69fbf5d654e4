#pragma once
// The monitoring stations' procedures: the station's sign-in (a branch of the
// login), and on the research interface its storages, the messages in them
// (moving, copying, sending, status, notes, categories, history), its mode,
// filters and profiles, the editorial tasks and the clean-up.
#include <map>
#include <string>

#include "middleware/rpc/procedures/ProcedureDispatcher.h"

namespace zav::server {

class CServerCore;

// r_DoLogin of session type "NVQ", with its name/value pairs.
LONG StationLogin(zav::rpc::CProcedureCall& call, CServerCore& core, const std::map<std::string, std::string>& in);
// After the other research handlers: the station procedures.
void AddRecheMonitoringHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core);
// Their parts, by topic.
void AddRecheMonitoringStorageHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core);
void AddRecheMonitoringMessageHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core);
void AddRecheMonitoringRoutingHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core);
void AddRecheMonitoringTaskHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core);

} // namespace zav::server
