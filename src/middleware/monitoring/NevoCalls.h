#pragma once
// The call pattern of the monitoring objects' own calls (filters, profiles,
// storages' notes and statuses): the station's main research client, the
// timing and trace lines, and the connection object's judgement with the
// call's message. No operation of its own is begun: a caller that brackets
// its work does so around it. May throw what the judgement throws.
#include "middleware/connection/TracedCall.h"
#include "middleware/monitoring/NevoConnection.h"

template <class Body>
bool NevoCall(CNevoConnection& connection, UINT stringId, Body&& body, int client = 0,
              DWORD kind = RpcClientRecherche) {
  CallRules rules;
  rules.stringId = stringId;
  rules.bracket = false;
  return TracedCall(connection, connection.Reche(client), kind, rules,
                    [&](const zav::trace::TraceTarget& target, COvRecheClient* proxy, zav::wire::_CErrorStatus** status) {
                      return body(target, proxy, status);
                    });
}
