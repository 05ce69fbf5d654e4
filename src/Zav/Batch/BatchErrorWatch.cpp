/*
 * A sink registered on the connection keeps the last error of one thread, and the watch owns that
 * registration from constructor to destructor.
 */
#include "Batch/BatchErrorWatch.h"

namespace zav::batch {

void CBatchErrorSink::Watch(std::thread::id thread) {
  std::lock_guard guard(m_lock);
  m_thread = thread;
  m_level = None;
  m_text.clear();
}

ErrorLevel CBatchErrorSink::Level() const {
  std::lock_guard guard(m_lock);
  return m_level;
}

QString CBatchErrorSink::Text() const {
  std::lock_guard guard(m_lock);
  return m_text;
}

HRESULT CBatchErrorSink::ErrorCallback(BSTR text, ErrorLevel level, LONG, LONG) {
  std::lock_guard guard(m_lock);
  // Callbacks can arrive on other threads, hence the lock and this comparison.
  if (std::this_thread::get_id() != m_thread) return S_OK;
  m_level = level;
  const std::u16string_view view = zav::com::BstrView(text);
  m_text = QString::fromStdU16String(std::u16string(view));
  return S_OK;
}

CBatchErrorWatch::CBatchErrorWatch(IZavConnection* connection) {
  CComObject<CBatchErrorSink>* sink = nullptr;
  if (!connection || FAILED(CComObject<CBatchErrorSink>::CreateInstance(&sink))) return;
  CComPtr<CComObject<CBatchErrorSink>> held(sink);
  // The thread is set before advising, so the first callback already finds it. m_sink is filled
  // only on success, which keeps the destructor from unadvising a cookie it never got.
  held->Watch(std::this_thread::get_id());
  if (AdviseConnectionEvents(connection, static_cast<IZavConnectionEvents*>(held.get()), m_point, m_cookie))
    m_sink = held;
}

CBatchErrorWatch::~CBatchErrorWatch() {
  if (m_sink && m_point) m_point->Unadvise(m_cookie);
}

} // namespace zav::batch
