#pragma once
// How the middleware calls the server for a connection, with the
// connection's error contract: the one way for the connection object and
// every class that calls for it (search sessions, the monitoring connection).
//
//   CallRules rules;
//   rules.stringId = 380; // the message of a failed call
//   const bool ok = TracedCall(connection, connection.Reche(), RpcClientRecherche, rules,
//       [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
//         const int rc = zav::trace::Traced_r_SendBestellung(target, client, sessionId, lines, status);
//         // Results live in the client's pool until its next call: copy them out here.
//         return rc;
//       });
//
// The client is one of the connection's own (Reche(i), Login(), Globals(),
// a research client through IRecheProcedures) or one the caller opened for
// the call (OpenRecheClient); the kind names it in the trace and error lines.
// Calls may come from any thread: one of the connection's own clients is
// held for the call (HoldClient), one of the caller's own needs no lock, and
// no lock is held while the failure's events run.
//
// The steps: the operation bracket opens (state Working; pre_exception when
// there is no session, unless the rules allow it; conn_exception, without a
// call, inside an operation whose session has ended since); the client is held while
// body makes the call through the generated Traced_r_X (timing lines with the
// rules' texts, value line and, for a failure, the connection's HTTP error
// line) and copies the results; CheckError then judges the outcome, reports a
// failure and may throw stop_exception or conn_exception; the bracket closes
// on every path. A COM method runs it inside ComBoundary, which turns those
// exceptions into its result. HeldCall is the call alone, for a caller that
// judges the outcome itself.
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/TracedCalls.h"

#include <utility>

// How a traced call is bracketed, judged and timed.
struct CallRules {
  UINT stringId = 0;                // the message of a failed call
  ErrorLevel minLevel = None;       // the least level a reported failure gets
  bool bracket = true;              // inside the operation bracket
  bool allowUnconnected = false;    // the bracket without a session
  bool check = true;                // judged by CheckError; otherwise true only for success
  bool researchClient = true;       // a transport failure's detail names the research client, else the login client
  BOOL mainThread = TRUE;
  // The timing lines: the closing line's word, and the texts of both lines
  // where they are not the procedure's name ("start <startText>", "stop <endText>").
  zav::trace::TraceEndWord endWord = zav::trace::TraceEndWord::Stop;
  const char16_t* startText = nullptr;
  const char16_t* endText = nullptr;
};

// What a call answered: the transport status and the error status in plain form.
struct CallOutcome {
  int rc = 0;
  RpcErrorStatus status;
  // Success without consulting CheckError: a zero status, or none at all.
  bool Succeeded() const { return rc == 0 && (status.missing || status.code == 0); }
};

// The call alone: body(target, client, &status) with the client held, its
// outcome in plain form. Body copies what it needs of the results: they are
// the client's until its next call, which may begin on another thread as soon
// as this returns.
template <class Client, class Body>
CallOutcome HeldCall(CConnection& connection, Client* client, DWORD kind, const CallRules& rules, Body&& body) {
  const zav::trace::TraceTarget target{&connection, connection.m_Log, kind, rules.endWord, rules.startText,
                                       rules.endText};
  const std::unique_lock hold = connection.HoldClient(client);
  zav::wire::_CErrorStatus* status = nullptr;
  CallOutcome outcome;
  outcome.rc = body(target, client, &status);
  outcome.status = PlainErrorStatus(status);
  return outcome;
}

// The whole call pattern (see above); true when the results may be used.
template <class Client, class Body>
bool TracedCall(CConnection& connection, Client* client, DWORD kind, const CallRules& rules, Body&& body) {
  // Closed also when opening it throws, as the bracket's own bookkeeping expects.
  struct Bracket {
    CConnection& connection;
    bool open;
    ~Bracket() {
      if (open) connection.EndOperation();
    }
  } bracket{connection, rules.bracket};
  // A call outside any bracket or method scope still belongs to the sign-in
  // it began in: its failure after a sign-out and in again is not the new
  // session's (an enclosing scope or bracket keeps its own stamp).
  const CConnection::SessionScope scope(connection);
  if (rules.bracket) connection.BeginOperation(rules.allowUnconnected);
  // A step of an operation whose session has ended since it began goes no
  // further: it would call with the next session's id, or with none.
  connection.RefuseCallOfEndedSession();
  const CallOutcome outcome = HeldCall(connection, client, kind, rules, std::forward<Body>(body));
  if (!rules.check) return outcome.Succeeded();
  return connection.CheckError(outcome.rc, &outcome.status, rules.stringId, rules.researchClient, rules.minLevel,
                               rules.mainThread, 0, FALSE);
}

// The RpcClientKind that names a research client in trace and error lines.
inline DWORD KindOf(IRecheProcedures& procedures) {
  auto* adapter = dynamic_cast<CRecheAdapter*>(&procedures);
  return adapter ? adapter->Kind() : static_cast<DWORD>(RpcClientRecherche);
}

// On a research client, the connection's own or the caller's: client and kind from it.
template <class Body>
bool TracedCall(CConnection& connection, IRecheProcedures* procedures, const CallRules& rules, Body&& body) {
  COvRecheClient* client = procedures ? procedures->Generated() : nullptr;
  const DWORD kind = procedures ? KindOf(*procedures) : static_cast<DWORD>(RpcClientRecherche);
  return TracedCall(connection, client, kind, rules, std::forward<Body>(body));
}

// Runs body; an exception of the middleware ends it quietly (it has been
// reported) and the method answers S_OK, any other failure E_FAIL. Its calls
// belong to the session it began in, bracketed or not.
template <class Connection, class Body>
HRESULT ComBoundary(Connection& connection, Body&& body) {
  const CConnection::SessionScope scope(connection);
  return zav::com::Guard([&] {
    try {
      body();
    } catch (const rpc_exception&) {
      // pre_exception (no session) and the reported failures end here.
    }
    return S_OK;
  });
}
