/*
 * Wraps each settings write in a job for the options' worker, and attaches such a queue to a
 * settings store for as long as a scope object lives.
 */
#include "Options/SheetWrites.h"

#include "app/settings/UserSettingsStore.h"
#include "platform/com/ComError.h"

COptionsSheetWrites::COptionsSheetWrites(COptionsFetcher* worker, CallsMaker calls, std::function<void(HRESULT)> failed)
    : m_worker(worker), m_calls(std::move(calls)), m_failed(std::move(failed)) {}

void COptionsSheetWrites::SetOption(const CString& section, const CString& key, const CString& value) {
  Queue([section, key, value](IServerOptionCalls& calls) { calls.SetOption(section, key, value); });
}

void COptionsSheetWrites::DeleteOption(const CString& section, const CString& key) {
  Queue([section, key](IServerOptionCalls& calls) { calls.DeleteOption(section, key); });
}

void COptionsSheetWrites::Queue(std::function<void(IServerOptionCalls&)> write) {
  if (!m_worker || !m_calls) return;
  // The job holds copies of the callbacks and not this object, so it can still run after the
  // object is gone.
  m_worker->Queue([calls = m_calls, failed = m_failed, write = std::move(write)]() -> COptionsFetcher::Answer {
    HRESULT hr = S_OK;
    try {
      if (const std::unique_ptr<IServerOptionCalls> made = calls()) write(*made);
    } catch (const _com_error& error) {
      // An error carrying a success code becomes E_FAIL, or the test below would take it for
      // success.
      hr = FAILED(error.Error()) ? error.Error() : E_FAIL;
    }
    if (SUCCEEDED(hr) || !failed) return {};
    return [failed, hr] { failed(hr); };
  });
}

CSheetWriteScope::CSheetWriteScope(CUserSettingsStore& store, IServerOptionCalls* queue) : m_store(store), m_queue(queue) {
  if (!m_store.WriteQueue()) m_store.SetWriteQueue(m_queue);
}

CSheetWriteScope::~CSheetWriteScope() {
  // Detaches only its own queue; one set by somebody else stays in place.
  if (m_store.WriteQueue() == m_queue) m_store.SetWriteQueue(nullptr);
}
