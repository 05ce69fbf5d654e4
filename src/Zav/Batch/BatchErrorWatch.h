#pragma once
// CBatchErrorWatch: listens on the connection's error callbacks while one
// batch job runs and keeps the last one the job's own thread reported. The
// connection's stored error stays until the next one is reported, so a job
// that fails without a report of its own would otherwise read an earlier
// job's text (and its hit count). Reports of other threads (the user's own
// searches, the polling) are not the job's and are left out.
#include "middleware/interfaces/ConnectionErrorListener.h"

#include <QString>
#include <mutex>
#include <thread>

namespace zav::batch {

class CBatchErrorSink : public CConnectionErrorListener {
public:
  void Watch(std::thread::id thread);
  // The last error the watched thread reported since Watch; level None and
  // an empty text when it reported none.
  ErrorLevel Level() const;
  QString Text() const;

  HRESULT ErrorCallback(BSTR text, ErrorLevel level, LONG mainThread, LONG usePostedMsgBox) override;

private:
  mutable std::mutex m_lock;
  std::thread::id m_thread;
  ErrorLevel m_level = None;
  QString m_text;
};

// Advised on the connection for its lifetime, watching the thread that made
// it. Without a connection, or when the connection has no event point, it
// reports no error.
class CBatchErrorWatch {
public:
  explicit CBatchErrorWatch(IZavConnection* connection);
  ~CBatchErrorWatch();
  CBatchErrorWatch(const CBatchErrorWatch&) = delete;
  CBatchErrorWatch& operator=(const CBatchErrorWatch&) = delete;

  ErrorLevel Level() const { return m_sink ? m_sink->Level() : None; }
  QString Text() const { return m_sink ? m_sink->Text() : QString(); }

private:
  CComPtr<IConnectionPoint> m_point;
  CComPtr<CComObject<CBatchErrorSink>> m_sink;
  DWORD m_cookie = 0;
};

} // namespace zav::batch
