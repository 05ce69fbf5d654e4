#pragma once
// A monitoring connection that only records: how often the poller lock was
// taken and given back, and how deeply it is held now. A test can make the
// lock's taking wait, as a poll in flight does.
#include "middleware/interfaces/IZavNevoConnection.h"
#include "platform/com/Com.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace stationtest {

class CRecordingStation : public CComObjectRootEx<CComMultiThreadModel>, public IZavNevoConnection {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoConnection>>;
  static CComPtr<CComObject<CRecordingStation>> Make() {
    CComPtr<CComObject<CRecordingStation>> made;
    zav::com::MakeObject<CRecordingStation>(made);
    return made;
  }

  HRESULT PollerUnLock(LONG lock) override {
    if (lock) {
      std::unique_lock guard(m_mutex);
      m_waiting = true;
      m_changed.notify_all();
      m_changed.wait(guard, [&] { return !m_pollInFlight; });
      m_waiting = false;
      ++taken;
      ++held;
    } else {
      ++released;
      --held;
    }
    return S_OK;
  }
  HRESULT get_m_State(ConnectionState* state) override {
    *state = Connected;
    return S_OK;
  }
  HRESULT get_m_NevoModus(NevoModus* mode) override {
    *mode = modus;
    return S_OK;
  }
  HRESULT put_m_NevoModus(NevoModus mode) override {
    if (failModeSwitch) return E_FAIL;
    modus = mode;
    ++modeSwitches;
    return S_OK;
  }
  HRESULT DisConnect(ErrorLevel* level) override {
    if (level) *level = None;
    ++disconnects;
    return S_OK;
  }
  HRESULT Cleanup(USHORT) override { return E_NOTIMPL; }
  HRESULT get_m_Benutzername(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NevoStation(IZavNevoStation**) override { return E_NOTIMPL; }
  HRESULT PollerMessagesUnLock(LONG) override { return E_NOTIMPL; }
  HRESULT PollerUnLockGUI(LONG) override { return E_NOTIMPL; }
  HRESULT get_m_Canceled(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_Canceled(LONG value) override {
    canceled = value;
    return S_OK;
  }
  HRESULT get_m_NrOfRechercheNevo(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_RechercheNevo(LONG, IZavRechercheNevo**) override { return E_NOTIMPL; }
  HRESULT CreateRechercheNevo(BSTR, LONG*, IZavRechercheNevo**) override { return E_NOTIMPL; }
  HRESULT DeleteRechercheNevo(BSTR) override { return E_NOTIMPL; }
  HRESULT RenameRechercheNevo(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT IndexRechercheNevo(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SearchNevoStation(BSTR, IZavNevoStation**) override { return E_NOTIMPL; }
  HRESULT GetOption(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT SetOption(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT DeleteOption(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetOptions(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetOptionsValue(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfNoteChecks(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_NoteCheckBoxText(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NoteCheckNoteText(LONG, BSTR*) override { return E_NOTIMPL; }
  // The owned stations, as the real list answers them: behind the poller's
  // lock, which a poll in flight holds. Day mode owns NEVO1, night mode also its deputy's NEVO3.
  HRESULT get_m_NrOfOwnedNevoStations(LONG* count) override {
    NoteOwnedRead();
    *count = modus == EMNight ? 2 : 1;
    return S_OK;
  }
  HRESULT get_m_OwnedNevoStationKuerzel(LONG index, BSTR* code) override {
    NoteOwnedRead();
    *code = zav::com::AllocBstr(index == 0 ? u"NEVO1" : u"NEVO3");
    return S_OK;
  }
  HRESULT ClearUserPolling() override { return E_NOTIMPL; }
  HRESULT AddUserPolling(BSTR, RecipientEditorTyp) override { return E_NOTIMPL; }
  HRESULT RemoveUserPolling(BSTR, RecipientEditorTyp) override { return E_NOTIMPL; }
  HRESULT get_m_UserOnline(BSTR, RecipientEditorTyp, LONG*) override { return E_NOTIMPL; }
  HRESULT GetNevoAutomaticFilterList(IZavNevoAutomaticFilterList**) override { return E_NOTIMPL; }
  HRESULT GetNevoProfileList(IZavNevoProfileList**) override { return E_NOTIMPL; }
  HRESULT GetZorbFolders(LONG, IZavZorbFolder**) override { return E_NOTIMPL; }
  HRESULT GetZorbFolder(BSTR, IZavZorbFolder**) override { return E_NOTIMPL; }
  HRESULT GetZorbFolderByPath(BSTR, IZavZorbFolder**) override { return E_NOTIMPL; }
  // The options the connection acts on, as "name value" in the order they came.
  HRESULT AddMonitoringStation(BSTR code) override {
    NoteOptionCall("add " + QString::fromStdU16String(std::u16string(zav::com::BstrView(code))).toStdString());
    return S_OK;
  }
  HRESULT ClearMonitoringStations() override {
    NoteOptionCall("clear");
    return S_OK;
  }
  HRESULT get_m_DuplicatesMove2Complete(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_DuplicatesMove2Complete(LONG value) override {
    NoteOptionCall("duplicates " + std::to_string(value));
    return S_OK;
  }
  std::vector<std::string> OptionCalls() {
    std::lock_guard guard(m_mutex);
    return m_optionCalls;
  }

  // The watched stations are the poller's list, as the owned ones are.
  void NoteOptionCall(std::string call) {
    const bool onUi =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (onUi) ++optionCallsOnUi;
    std::unique_lock guard(m_mutex);
    if (!onUi) m_changed.wait(guard, [&] { return !m_pollInFlight; });
    m_optionCalls.push_back(std::move(call));
  }
  void NoteOwnedRead() {
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
      ++ownedReadsOnUi; // counted, not held up: the test shows the fault without hanging
      return;
    }
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [&] { return !m_pollInFlight; });
  }
  // A poll in flight: the lock's taking waits until it ends.
  void BeginPoll() {
    std::lock_guard guard(m_mutex);
    m_pollInFlight = true;
  }
  void EndPoll() {
    std::lock_guard guard(m_mutex);
    m_pollInFlight = false;
    m_changed.notify_all();
  }
  // Waits until a taker waits behind the poll.
  void AwaitTaker() {
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [&] { return m_waiting; });
  }

  std::atomic<int> taken{0}, released{0}, held{0}, modeSwitches{0}, disconnects{0}, ownedReadsOnUi{0}, optionCallsOnUi{0};
  std::atomic<bool> failModeSwitch{false};
  std::atomic<LONG> canceled{0}; // the last m_Canceled set
  std::atomic<NevoModus> modus{EMDay};

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_pollInFlight = false, m_waiting = false;
  std::vector<std::string> m_optionCalls;
};

} // namespace stationtest
