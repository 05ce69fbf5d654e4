#pragma once
// The user's server-side settings the station's option sheet writes while no
// station runs (a running station's runner takes them otherwise): queued on
// the options' worker in the order they were made, and a failure told on the
// user-interface thread. Reads answer nothing: the store answers them from
// its cache while the sheet is open.
#include "Options/OptionsFetch.h"
#include "app/settings/ServerOptionCalls.h"

#include <QPointer>

#include <functional>
#include <memory>

class CUserSettingsStore;

class COptionsSheetWrites : public IServerOptionCalls {
 public:
  // calls: made on the worker for each write (null: nobody to write to);
  // failed: on the user-interface thread with the failed call's code.
  using CallsMaker = std::function<std::unique_ptr<IServerOptionCalls>()>;
  COptionsSheetWrites(COptionsFetcher* worker, CallsMaker calls, std::function<void(HRESULT)> failed);

  CString GetOption(const CString&, const CString&) override { return {}; }
  void SetOption(const CString& section, const CString& key, const CString& value) override;
  void DeleteOption(const CString& section, const CString& key) override;
  LONG GetOptions(const CString&) override { return 0; }
  CString GetOptionsValue(const CString&) override { return {}; }

 private:
  void Queue(std::function<void(IServerOptionCalls&)> write);
  QPointer<COptionsFetcher> m_worker;
  CallsMaker m_calls;
  std::function<void(HRESULT)> m_failed;
};

// While a sheet is open its store writes through queue, unless a station's
// runner already takes the store's writes; a station that signed in
// meanwhile keeps its own queue when the sheet closes.
class CSheetWriteScope {
 public:
  CSheetWriteScope(CUserSettingsStore& store, IServerOptionCalls* queue);
  ~CSheetWriteScope();
  CSheetWriteScope(const CSheetWriteScope&) = delete;
  CSheetWriteScope& operator=(const CSheetWriteScope&) = delete;

 private:
  CUserSettingsStore& m_store;
  IServerOptionCalls* m_queue;
};
