#pragma once
// The calls of the login interface that send a parameter list and answer one
// (r_GetAuslastung, r_CheckUpdate, r_DoLogin): on the login client, with
// "end" closing their timing lines.
#include "middleware/connection/TracedCall.h"
#include "middleware/session/LoginPairs.h"
#include "middleware/session/ZavConnection.h"

#include <optional>

struct ParamListAnswer {
  CallOutcome outcome;
  std::optional<CLoginAnswer> answer; // none when the server sent no list
};

// traced: the generated traced call, such as zav::trace::Traced_r_DoLogin.
template <class Traced>
ParamListAnswer LoginParamListCall(CZavConnection& connection, Traced traced, zav::wire::_CParamList* params) {
  ParamListAnswer answered;
  CallRules rules;
  rules.endWord = zav::trace::TraceEndWord::End;
  answered.outcome = HeldCall(connection, connection.Login(), RpcClientLogin, rules,
      [&](const zav::trace::TraceTarget& target, COvLoginClient* client, zav::wire::_CErrorStatus** status) {
        zav::wire::_CParamList* result = nullptr;
        const int rc = traced(target, client, params, &result, status);
        if (result) answered.answer.emplace(result);
        return rc;
      });
  return answered;
}

// The same with the parameters built as a request.
template <class Traced>
ParamListAnswer LoginParamListCall(CZavConnection& connection, Traced traced, const CLoginRequest& params) {
  return LoginParamListCall(connection, traced, params.First());
}
