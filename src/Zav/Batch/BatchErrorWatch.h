#pragma once
// CBatchErrorWatch: listens on the connection's error callbacks while one
// batch job runs and keeps the last one the job's own thread reported. The
// connection's stored error stays until the next one is reported, so a job
// that fails without a report of its own would otherwise read an earlier
// job's text (and its hit count). Reports of other threads (the user's own
// searches, the polling) are not the job's and are left out.
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavConnectionEvents.h"

#include <QString>
#include <mutex>
#include <thread>

namespace zav::batch {

class CBatchErrorSink : public CComObjectRootEx<CComMultiThreadModel>, public IZavConnectionEvents {
public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavConnectionEvents>, zav::com::ComEntry<IDispatch, IZavConnectionEvents>>;

  void Watch(std::thread::id thread);
  // The last error the watched thread reported since Watch; level None and
  // an empty text when it reported none.
  ErrorLevel Level() const;
  QString Text() const;

  HRESULT ErrorCallback(BSTR text, ErrorLevel level, LONG mainThread, LONG usePostedMsgBox) override;
  HRESULT ConnectionError(BSTR, ErrorLevel) override { return S_OK; }
  HRESULT StateChanged(ConnectionState) override { return S_OK; }
  HRESULT Yielding(LONG) override { return S_OK; }
  HRESULT Complete(ErrorLevel) override { return S_OK; }
  HRESULT Information(LONG, BSTR) override { return S_OK; }
  HRESULT Repair(ConnectionTyp) override { return S_OK; }
  HRESULT Logout() override { return S_OK; }
  HRESULT PopupText(BSTR) override { return S_OK; }
  HRESULT BannerUpdated() override { return S_OK; }
  HRESULT RepairConnection(LONG) override { return S_OK; }
  HRESULT AblageReceived(BSTR) override { return S_OK; }

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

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
