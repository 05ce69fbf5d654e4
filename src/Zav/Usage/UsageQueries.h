#pragma once
// The usage queries as the report windows run them on a worker: the users
// (or senders) of each query put on the middleware's query object, the query
// run, and its rows read into plain values, so that the window thread gets a
// finished result and never waits on the server.
#include "Usage/UsageReportFormat.h"
#include "app/helpers/MiddlewareInterfaces.h"

#include <optional>
#include <utility>
#include <vector>

namespace usage {

// One query of a Go: the users' middleware names and the text the report shows.
struct QueryUsers {
  std::vector<QString> names;
  QString text;
};

struct CostCentreChoice {
  QString name;     // empty: none named
  bool all = true;  // all usage, whatever its cost centre
};

struct QueryOutcome {
  QString users;
  std::optional<UsageResult> result; // none when the query gave no result
};

// What a Go's queries answered; error holds the middleware's text of a failed call.
struct UsageAnswer {
  std::vector<QueryOutcome> outcomes;
  QString error;
};

struct PexAnswer {
  std::optional<PexResult> result;
  QString error;
};

// Runs the queries in turn on the calling thread (a worker).
UsageAnswer RunUsageQueries(IZavRechercheVDBD* query, const std::vector<QueryUsers>& queries,
                            const CostCentreChoice& costCentre);
PexAnswer RunPexQuery(IZavRechercheVDPEX* query, const std::vector<QString>& senders);

// The rows of a result; a failing getter raises _com_error.
UsageResult ReadUsageResult(IZavSucheVD* result);
PexResult ReadPexResult(IZavSucheVDPEX* result);

// The application keeps one query object per kind, and a window may close
// while its worker still runs on it: a query runs for one window at a time.
// False when the object is still in use; the worker releases it when done.
bool ClaimQuery(const void* query);
void ReleaseQuery(const void* query);

// A window's claim on a query object, let go when dropped unless a worker
// took it over (the worker then releases the object when it is done).
class QueryClaim {
 public:
  explicit QueryClaim(const void* query) : m_query(query && ClaimQuery(query) ? query : nullptr) {}
  QueryClaim(QueryClaim&& other) noexcept : m_query(std::exchange(other.m_query, nullptr)) {}
  QueryClaim(const QueryClaim&) = delete;
  QueryClaim& operator=(const QueryClaim&) = delete;
  QueryClaim& operator=(QueryClaim&&) = delete;
  ~QueryClaim() {
    if (m_query) ReleaseQuery(m_query);
  }
  explicit operator bool() const { return m_query != nullptr; }
  void HandOver() { m_query = nullptr; }

 private:
  const void* m_query;
};

// A BSTR of the text.
CComBSTR Bstr(const QString& text);

// The query's texts, empty when a getter fails.
QString QueryText(IZavRechercheVD* query, HRESULT (IZavRechercheVD::*getter)(BSTR*));

} // namespace usage
