/*
 * Wraps the monitoring tests' signed-in station fixture in a plain object that other tests can
 * hold. Start makes it; the inbox and folder calls then go through the station's connection, while
 * counts and statuses are read from the server's own records.
 */
#include "StationSession.h"

#include "../../middleware/monitoring/MonitoringTestSupport.h"

namespace {

class CStationSessionImpl : public CStationSession, public monitoringtest::SignedInStationTest {
 public:
  // The fixture is used as an object and not run as a test, so the body it must define stays
  // empty.
  void TestBody() override {}
  bool StationConnected() override { return nevo && State(nevo) == ::Connected; }
  CComPtr<IZavSuche> InboxWith(int count) override {
    CComPtr<IZavSuche> inbox = ListAt(0);
    // The numbers add up over all calls, and StatusOf counts through them. The wait needs exactly
    // count hits, so the inbox must be empty beforehand.
    for (int i = 0; i < count; ++i) m_numbers.push_back(Arrive("Bahn Meldung " + std::to_string(i)));
    if (!monitoringtest::WaitFor([&] { return Hits(inbox) == count; })) return nullptr;
    return inbox;
  }
  std::int64_t CompletedCount() override { return StorageCount("COMPLETE"); }
  std::int64_t StorageCount(const char* kind) override {
    const auto folder = Stations().FixedFolder("NEVO1", kind);
    // -1 tells a missing folder from an empty one.
    return folder ? Stations().CountItems(folder->id) : -1;
  }
  IZavConnection* User() override { return &Root(); }
  CComPtr<IZavSuche> UserStorage(long place) override {
    CComPtr<IZavRechercheNevo> storage;
    CComPtr<IZavSuche> list;
    if (SUCCEEDED(Root().get_m_RechercheNevo(place, &storage)) && storage) storage->get_m_Suche(&list);
    return list;
  }
  std::string StatusOf(int arrival) override {
    return Stations().State("4711", m_numbers.at(static_cast<std::size_t>(arrival))).status;
  }

  IZavNevoConnection* Station() override { return nevo; }
  CComPtr<IZavSuche> NewFolder(const char16_t* name) override {
    CComPtr<IZavRechercheNevo> folder;
    LONG index = -1;
    if (FAILED(nevo->CreateRechercheNevo(CComBSTR(name), &index, &folder))) return nullptr;
    return ListAt(index);
  }

 private:
  std::vector<std::int64_t> m_numbers;
};

} // namespace

std::unique_ptr<CStationSession> CStationSession::Start() { return std::make_unique<CStationSessionImpl>(); }
