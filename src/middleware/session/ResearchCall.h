#pragma once
// A call of the connection object's own members on its main research client:
// judged by the connection's check with the member's message, without an
// operation of its own (the member opens one where it needs one).
#include "middleware/connection/TracedCall.h"
#include "middleware/session/ZavConnection.h"

template <class Body>
bool ResearchCall(CZavConnection& connection, UINT stringId, Body&& body) {
  CallRules rules;
  rules.stringId = stringId;
  rules.bracket = false;
  return TracedCall(connection, connection.Reche(), RpcClientRecherche, rules, std::forward<Body>(body));
}
