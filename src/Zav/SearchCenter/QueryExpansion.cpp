/*
 * Fetches the expansions of a typed text on a worker thread and posts them to the suggestion box.
 * Start packs the connection, the text and the box's id into a request for the search thread
 * table; QueryExpandProcedure runs it through ExpandQueryText and posts the result with the
 * generation it was given. The box uses that number to tell a current answer from an outdated one,
 * and calls Reap to release finished threads.
 */
#include "SearchCenter/QueryExpansion.h"

#include "SearchCenter/SearchBoxMessages.h"
#include "app/procedures/SearchProcedures.h"
#include "app/bridges/AppCore.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/bridges/AppWorkers.h"
#include "app/procedures/AppThreads.h"
#include "app/trace/TraceLog.h"
#include "middleware/interfaces/IZavQueryExpanded.h"

#include <memory>

namespace {

// What one request's thread needs; the thread owns it.
struct ExpansionRequest {
  // A counted reference, so the connection object outlives the request even if the application
  // lets go of it meanwhile.
  CComPtr<IZavConnection> connection;
  QString text;
  HWND box = 0;
  LPARAM generation = 0;
};

QString ToQString(const CComBSTR& text) { return QString::fromStdU16String(text.ToString().str()); }

DWORD QueryExpandProcedure(const ExpansionRequest& request, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"GetQueryExpand");
  QueryExpansionResult result;
  try {
    if (request.connection) result = ExpandQueryText(*request.connection, request.text);
  } catch (const std::exception&) {
    // A failure is still posted, as a result with ok false. The box starts no new request while
    // one is pending, so without an answer it would go on waiting.
    result = {};
  }
  WriteTraceLog(CString(u"RACE_DEBUG: PAR_FUNC(GetQueryExpand) PostMessage"), kTraceLock);
  PostQueryExpansionResult(request.box, request.generation, std::move(result));
  return 0;
}

class CAppQueryExpansion : public IQueryExpansion {
 public:
  bool IsConnected() override {
    IAppCore* app = AppCore();
    IZavConnection* connection = app ? app->Connection() : nullptr;
    ConnectionState state = NotConnected;
    return connection && SUCCEEDED(connection->get_m_State(&state)) && state != NotConnected;
  }
  bool Start(const QString& text, HWND box, LPARAM generation) override {
    IAppCore* app = AppCore();
    IAppWorkers* workers = AppWorkers();
    if (!app || !workers || !app->Connection()) return false;
    ExpansionRequest request;
    request.connection = app->Connection();
    request.text = text;
    request.box = box;
    request.generation = generation;
    // The request is moved into the thread, which shares no data of the caller's stack. A return
    // of 0 means that no thread started and no result will come.
    return workers->SearchThreads().AddThread(&QueryExpandProcedure, true, kThreadQueryExpand, std::move(request)) != 0;
  }
  void Reap() override {
    if (IAppWorkers* workers = AppWorkers()) workers->SearchThreads().RemoveFinished(kThreadQueryExpand);
  }
};

} // namespace

// The answer is read on the worker, so the user-interface thread never waits on it.
QueryExpansionResult ExpandQueryText(IZavConnection& connection, const QString& text) {
  QueryExpansionResult result;
  CComPtr<IZavQueryExpanded> expanded;
  if (FAILED(connection.get_m_QueryExpand(CComBSTR(CString(text.toStdU16String())), &expanded))) return result;
  result.ok = true;
  // No object is a valid, empty answer: ok stays true, and the box remembers the text as answered.
  if (!expanded) return result; // the middleware reported why, or there is nothing
  LONG count = 0;
  if (FAILED(expanded->get_m_NrOfQueryExpanded(&count))) return {};
  for (LONG i = 0; i < count; ++i) {
    CComBSTR variant;
    // A failure midway drops what was read: if the third of five variants fails, the result is
    // empty with ok false.
    if (FAILED(expanded->get_m_QueryExpanded(i, &variant))) return {};
    result.texts.push_back(ToQString(variant));
  }
  return result;
}

void PostQueryExpansionResult(HWND box, LPARAM generation, QueryExpansionResult result) {
  // The payload is handed over with the message, so the worker must not use the result afterwards.
  zui::postAppMessage(box, WM_COMMAND, ID_SB_EXPANSION_READY, generation,
                      std::make_unique<zui::PayloadOf<QueryExpansionResult>>(std::move(result)));
}

IQueryExpansion& AppQueryExpansion() {
  static CAppQueryExpansion expansion;
  return expansion;
}
