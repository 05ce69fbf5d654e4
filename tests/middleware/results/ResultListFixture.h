#pragma once
// Result lists in tests: a connection signed in against zavserver over
// loopback with a store of a chosen size, the agency search over all of it,
// and a sink that records the events of a list on both interfaces.
#include "../search/SearchSessionFixture.h"

#include "middleware/interfaces/IZavSucheEvents.h"
#include "middleware/interfaces/IZavSucheSelection.h"
#include "middleware/results/SucheKinds.h"
#include "middleware/results/SucheSelection.h"
#include "middleware/search/RechercheAgentur.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace resulttest {

using namespace searchtest;

// What a sink heard, in order: the interface (dual "I", dispatch "D"), the
// event and its values.
struct Heard {
  char face;
  CString event;
  USHORT rechercheId = 0;
  ULONG count = 0;
  ULONG eventId = 0;
  std::vector<std::pair<LONG, LONG>> ranges; // of a removal
  // Of new hits: their kind and the filter that found them (alarms).
  NewTrefferTyp typ = NTTNachlader;
  CString filter = CString();
  bool operator==(const Heard&) const = default;
};

class CSucheSink : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheEvents {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSucheEvents>, zav::com::ComEntry<IDispatch, IZavSucheEvents>,
                                         zav::com::ComEntryAs<DIZavSucheEvents, IDispatch, IZavSucheEvents>>;

  HRESULT NewTreffer(NewTrefferTyp typ, USHORT id, ULONG count, BSTR filter, ULONG eventId) override {
    Add({'I', u"NewTreffer", id, count, eventId, {}, typ, CString(std::u16string(zav::com::BstrView(filter)))});
    return S_OK;
  }
  HRESULT RemoveTreffer(USHORT id, IZavSucheSelection* selection) override {
    Add({'I', u"RemoveTreffer", id, 0, 0, RangesOf(selection)});
    return S_OK;
  }
  HRESULT ClusteringAvailable(USHORT id) override {
    Add({'I', u"ClusteringAvailable", id, 0, 0, {}});
    return S_OK;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Arguments arrive last first.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    const VARIANT* a = params->rgvarg;
    if (id == DISPID_NewTreffer && params->cArgs == 5)
      Add({'D', u"NewTreffer", a[3].uiVal, a[2].ulVal, a[0].ulVal, {}, static_cast<NewTrefferTyp>(a[4].lVal),
           CString(std::u16string(zav::com::BstrView(a[1].bstrVal)))});
    if (id == DISPID_RemoveTreffer && params->cArgs == 2) {
      CComPtr<IZavSucheSelection> selection;
      if (a[0].punkVal) a[0].punkVal->QueryInterface(iid_of<IZavSucheSelection>(), reinterpret_cast<void**>(&selection));
      Add({'D', u"RemoveTreffer", a[1].uiVal, 0, 0, RangesOf(selection)});
    }
    if (id == DISPID_ClusteringAvailable && params->cArgs == 1) Add({'D', u"ClusteringAvailable", a[0].uiVal, 0, 0, {}});
    return S_OK;
  }

  std::vector<Heard> Take() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_heard, {});
  }
  std::size_t Count() {
    std::lock_guard lock(m_mutex);
    return m_heard.size();
  }
  // Waits until the sink has heard at least `count` events (false after 30 s).
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_heard.size() >= count; });
  }

 private:
  static std::vector<std::pair<LONG, LONG>> RangesOf(IZavSucheSelection* selection) {
    std::vector<std::pair<LONG, LONG>> ranges;
    LONG n = 0;
    if (selection) selection->get_m_NrOfSelectionRanges(&n);
    for (LONG i = 0; i < n; ++i) {
      LONG from = -1, to = -1;
      selection->GetSelectionRange(i, &from, &to);
      ranges.emplace_back(from, to);
    }
    return ranges;
  }
  void Add(Heard heard) {
    {
      std::lock_guard lock(m_mutex);
      m_heard.push_back(std::move(heard));
    }
    m_changed.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Heard> m_heard;
};

// A text property of a hit, read with S_OK.
inline CString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR text;
  EXPECT_EQ((hit->*get)(&text), S_OK);
  return CString(std::u16string(zav::com::BstrView(text)));
}

// Advises the sink on both event interfaces of the list.
inline void AdviseBoth(IZavSuche* suche, CSucheSink* sink) {
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(suche->QueryInterface(iid_of<IConnectionPointContainer>(), reinterpret_cast<void**>(&container)), S_OK);
  for (const IID* iid : {&iid_of<IZavSucheEvents>(), &iid_of<DIZavSucheEvents>()}) {
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(*iid, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IZavSucheEvents*>(sink), &cookie), S_OK);
  }
}

// A signed-in connection against a store of `messages` generated messages;
// the server recommends `pollingSeconds` between polls.
class CResultListTest : public CSearchSessionTest {
 protected:
  explicit CResultListTest(std::int64_t messages = 0, int pollingSeconds = 60)
      : CSearchSessionTest("", [=](zav::server::ServerOptions& o) {
          if (messages > 0) o.generate = messages;
          o.protocol.pollingIntervalSeconds = pollingSeconds;
        }) {}

  // The agency search of every message, newest first, titles only.
  CComPtr<IZavSuche> SearchAll(CComPtr<IZavRechercheAgentur>& session) {
    session = Create();
    return session ? Search(session, Template(session, u"")) : nullptr;
  }

  static bool Loaded(IZavSuche* suche, LONG index) {
    LONG loaded = -1;
    EXPECT_EQ(suche->IsTrefferLoaded(index, &loaded), S_OK);
    return loaded == 1;
  }

  std::string Log() { return connection().m_Log.m_pMemFile ? *connection().m_Log.m_pMemFile : std::string(); }
};

} // namespace resulttest
