/*
 * Runs one term lookup at a time on a worker thread and hands only the newest answer to the owner.
 * Request stamps each request with a rising generation and starts it or parks it; the worker posts
 * its result to the owner's window, and the owner must pass that message to Take. Take ends the
 * running state and starts the parked request, so without it later requests would only wait.
 */
#include "SearchControls/RelatedTermsLookup.h"

#include "SearchControls/SearchControlMessages.h"
#include "SearchControls/SuchzeitValues.h"
#include "uikit/MessageBox.h"

#include <QCollator>
#include <QLocale>

#include <memory>

namespace {

// Names the window by id and holds no pointer to the lookup or the widget, so the worker does not
// depend on either staying alive.
struct LookupJob {
  RelatedTermsRequest request;
  HWND window = 0;
  WPARAM generation = 0;
};

DWORD RelatedTermsProcedure(const LookupJob& job, CSemaphore*) {
  RelatedTermsResult result;
  try {
    result = LookUpRelatedTerms(job.request);
  } catch (...) {
    result.fetchError = E_UNEXPECTED; // the window still hears of the end
  }
  zui::postAppMessage(job.window, WM_RELATED_TERMS_READY, job.generation, 0,
                      std::make_unique<zui::PayloadOf<RelatedTermsResult>>(std::move(result)));
  return 0;
}

// Null is returned both for a null time and for a Copy that fails.
CComPtr<IZavSuchzeit> CopyOf(IZavSuchzeit* time) {
  CComPtr<IZavSuchzeit> copy;
  if (time && FAILED(time->Copy(&copy))) return {};
  return copy;
}

} // namespace

void ShowLookupError(QWidget* owner, HRESULT error) {
  zui::messageBox(owner, QString::fromStdU16String(_com_error(error).ErrorMessage().str()), QString(),
                  MB_OK | MB_ICONEXCLAMATION);
}

// Terms that compare equal, such as "Bank" and "BANK", are both kept, in the order they arrived.
void SortTerms(QStringList& terms) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(terms.begin(), terms.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

// The term getter takes only an index, so it relies on the count call just before it having set
// the word, period and context; keep the two together on one object.
RelatedTermsResult LookUpRelatedTerms(const RelatedTermsRequest& request) {
  RelatedTermsResult result;
  if (!request.recherche || request.word.isEmpty()) return result;
  LONG count = 0;
  if (FAILED(request.recherche->get_m_NrOfVerwandteSuchbegriffe(CComBSTR(CString(request.word.toStdU16String())),
                                                                request.from, request.to, request.context, &count))) {
    result.countFailed = true;
    return result;
  }
  // The limit cuts before sorting: with 45 terms and a limit of 30, indexes 0 to 29 are fetched
  // and only those are sorted.
  const LONG wanted = request.limit > 0 ? std::min<LONG>(count, request.limit) : count;
  for (LONG i = 0; i < wanted; ++i) {
    CComBSTR term;
    const HRESULT hr = request.recherche->get_m_VerwandterSuchbegriff(i, &term);
    if (FAILED(hr)) {
      // One failed term discards those already fetched, so a result has either terms or an error.
      result.terms.clear();
      result.fetchError = hr;
      return result;
    }
    result.terms << QString::fromStdU16String(std::u16string(term.view()));
  }
  SortTerms(result.terms);
  return result;
}

CRelatedTermsLookup::CRelatedTermsLookup(QWidget* replyTo, const SuchzeitSource& source)
    : m_replyTo(zui::windowId(replyTo)), m_source(source) {}

CRelatedTermsLookup::~CRelatedTermsLookup() { m_threads.RemoveAll(kThreadKey); }

WPARAM CRelatedTermsLookup::Request(RelatedTermsRequest request) {
  request.from = request.from ? CopyOf(request.from) : NewRelativeSuchzeit(u"BEGIN", m_source);
  request.to = request.to ? CopyOf(request.to) : NewRelativeSuchzeit(u"JETZT", m_source);
  const WPARAM generation = ++m_generation;
  // A parked request is replaced, not queued. With requests 1, 2 and 3 in quick succession, 1
  // runs, 2 is dropped and 3 waits; the answer to 1 is discarded and 3 starts.
  if (m_running) m_waiting.emplace(std::move(request), generation);
  else Start(std::move(request), generation);
  return generation;
}

void CRelatedTermsLookup::Start(RelatedTermsRequest request, WPARAM generation) {
  if (m_threads.AddThread(&RelatedTermsProcedure, false, kThreadKey,
                         LookupJob{std::move(request), m_replyTo, generation}) == 0) {
    // No thread: the answer comes at once, as the worker would give it.
    RelatedTermsResult none;
    none.countFailed = true;
    zui::postAppMessage(m_replyTo, WM_RELATED_TERMS_READY, generation, 0,
                        std::make_unique<zui::PayloadOf<RelatedTermsResult>>(std::move(none)));
    // Set although no thread runs, because the posted message still has to pass through Take,
    // which clears it and starts a parked request.
    m_running = true;
    return;
  }
  m_running = true;
}

std::optional<RelatedTermsResult> CRelatedTermsLookup::Take(zui::AppMessage& message) {
  if (message.message != WM_RELATED_TERMS_READY) return std::nullopt;
  // The worker posted as its last step: the wait ends at once.
  m_threads.WaitForOne(kThreadKey);
  m_running = false;
  // Comes before the generation check, since it is usually an outdated answer that a parked
  // request has been waiting for.
  if (m_waiting) {
    auto [request, generation] = std::move(*m_waiting);
    m_waiting.reset();
    Start(std::move(request), generation);
  }
  RelatedTermsResult* result = message.payloadAs<RelatedTermsResult>();
  // Compared with the newest generation handed out, so an older answer is dropped even if it
  // succeeded.
  if (!result || message.wParam != m_generation) return std::nullopt;
  return std::move(*result);
}
