/*
 * Registers the research interface's station procedures by passing the dispatcher and core to one
 * function per topic.
 */
#include "server/monitoring/MonitoringHandlers.h"

namespace zav::server {

void AddRecheMonitoringHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  AddRecheMonitoringStorageHandlers(d, core);
  AddRecheMonitoringMessageHandlers(d, core);
  AddRecheMonitoringRoutingHandlers(d, core);
  AddRecheMonitoringTaskHandlers(d, core);
}

} // namespace zav::server
