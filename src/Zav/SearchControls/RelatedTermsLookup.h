#pragma once
// The lookup of related search terms or synonyms of a word within a period,
// off the user-interface thread: the middleware's concept net answers on a
// worker thread, and the sorted terms come back to a window as the payload
// of WM_RELATED_TERMS_READY with the request's generation. One lookup runs
// at a time per owner; a newer request waits and supersedes the older.
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/procedures/AppThreads.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "uikit/AppMessage.h"

#include <QString>
#include <QStringList>

#include <optional>

#include "app/helpers/DateTimeTexts.h"

struct RelatedTermsRequest {
  CComPtr<IZavRecherche> recherche;
  QString word;
  CComPtr<IZavSuchzeit> from, to; // copies, read on the worker
  ConceptContext context = ContextRelatedSearchterms;
  int limit = 0; // at most that many terms; 0: all
};

struct RelatedTermsResult {
  QStringList terms;     // ascending, case-insensitive, in the language's order
  bool countFailed = false;   // the count failed: shown as no terms
  HRESULT fetchError = S_OK;  // a term could not be fetched: the request ends with this error
};

// The lookup itself, on the calling thread (the worker's body).
RelatedTermsResult LookUpRelatedTerms(const RelatedTermsRequest& request);
// The middleware's error of a failed term fetch, in a message box.
void ShowLookupError(QWidget* owner, HRESULT error);
// Case-insensitive, locale-aware ascending order.
void SortTerms(QStringList& terms);

class CRelatedTermsLookup {
 public:
  static constexpr int kThreadKey = 14;

  // Requests without a period ask for the whole stored time ("BEGIN" to
  // "JETZT"), made by the source.
  explicit CRelatedTermsLookup(QWidget* replyTo, const SuchzeitSource& source = DefaultSuchzeitSource());
  // A lookup still running goes on alone; its answer finds no window.
  ~CRelatedTermsLookup();
  CRelatedTermsLookup(const CRelatedTermsLookup&) = delete;
  CRelatedTermsLookup& operator=(const CRelatedTermsLookup&) = delete;

  // Starts the lookup, or keeps it for when the running one has answered;
  // the period is copied here. The generation its answer will carry.
  WPARAM Request(RelatedTermsRequest request);
  // For WM_RELATED_TERMS_READY: the answer of the latest request, or nothing
  // for an older one. Starts a request that waited.
  std::optional<RelatedTermsResult> Take(zui::AppMessage& message);
  bool Running() const { return m_running; }

 private:
  void Start(RelatedTermsRequest request, WPARAM generation);

  HWND m_replyTo;
  SuchzeitSource m_source;
  CAppThreadHandler m_threads{nullptr, nullptr};
  WPARAM m_generation = 0;
  bool m_running = false;
  std::optional<std::pair<RelatedTermsRequest, WPARAM>> m_waiting;
};
