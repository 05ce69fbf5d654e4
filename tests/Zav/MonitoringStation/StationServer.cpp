#include "StationServer.h"

#include "../../middleware/monitoring/MonitoringTestSupport.h"
#include "../../middleware/templates/TemplateTestSupport.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "server/protocol/FaultSwitches.h"
#include "server/store/CorpusGenerator.h"

#include <ctime>

namespace {

class CStationServerImpl : public CStationServer, public monitoringtest::MonitoringTest {
 public:
  explicit CStationServerImpl(const std::string& extraIni) : MonitoringTest(extraIni) {}
  ~CStationServerImpl() override {
    ErrorLevel level = None;
    if (m_colleague) m_colleague->DisConnect(&level);
  }
  void TestBody() override {}
  IZavConnection* Main() override { return &Root(); }
  IZavConnection* Colleague() override {
    if (m_colleague) return m_colleague;
    CComPtr<CComObject<CZavConnection>> made;
    if (zav::com::MakeObject<CZavConnection>(made) != S_OK) return nullptr;
    InstallNevoConnections(*made);
    CComBSTR name(u"kollege"), password(u"passwort"), info(u"test"), version(u"6.8.2.0"), language(u"de");
    LONG doUpdate = 0;
    BSTR url = nullptr;
    CComPtr<IZavUser> user;
    ErrorLevel level = None;
    const HRESULT signedIn = made->Connect(name, password, info, 0, 1, version, language, &doUpdate, &url, &user, &level);
    SysFreeString(url);
    if (signedIn != S_OK) return nullptr;
    m_colleague = made;
    return m_colleague;
  }
  void PollUserStatesEvery(int seconds) override { server.Core().Settings().userStatusPollingSeconds = seconds; }
  CComPtr<IZavSuche> AgencySearch(const char16_t* term) override {
    CComPtr<IZavRechercheAgentur> agency;
    CComPtr<IZavSuchvorlageAgentur> query;
    if (FAILED(Root().CreateRechercheAgentur(CComBSTR(u"4711"), &agency)) || !agency ||
        FAILED(agency->MakeSuchvorlage(&query)) || !query)
      return nullptr;
    query->put_m_Suchbegriff(CComBSTR(term));
    query->putref_m_SuchzeitVon(templatetest::Relative(u"BEGIN"));
    query->putref_m_SuchzeitBis(templatetest::Relative(u"JETZT"));
    USHORT errorPos = 0;
    CComPtr<IZavSuche> found;
    if (FAILED(agency->DoSuche(query, TitleOnly, Time, RTNormal, 0, &errorPos, &found))) return nullptr;
    return found;
  }
  bool HasSessionOf(const std::string& user) override {
    return server.Core().Sessions().FindByUser(user, server.Core().Now()) != nullptr;
  }
  void Arrive(const std::string& title) override { MonitoringTest::Arrive(title); }
  void ArriveWith(const std::string& title, const std::vector<std::string>& attributes) override {
    MonitoringTest::Arrive(title, attributes);
  }
  long long ArriveHandledBy(const std::string& title, const std::string& station) override {
    const std::int64_t number = MonitoringTest::Arrive(title);
    Stations().AddHistory("4711", number, {server.Core().Now(), station, "kollege", "VERSENDET_NEVO NEVO1", ""});
    return number;
  }
  std::vector<std::string> Statuses(long long number) override {
    std::vector<std::string> statuses;
    for (const auto& entry : Stations().History("4711", number)) statuses.push_back(entry.status);
    return statuses;
  }
  void ArriveWithPicture(const std::string& title) override {
    std::vector<zav::server::NewsDocument> batch(1);
    batch[0].title = title;
    batch[0].text = title + " – mehr dazu.";
    batch[0].source = "dpa";
    batch[0].section = "pol";
    batch[0].language = "de";
    batch[0].timestamp = std::time(nullptr);
    batch[0].pictures.push_back({"image/png", "Bild zu " + title, zav::server::SamplePicturePng()});
    server.Server().Store().Insert(batch);
  }
  bool FillFolder(const std::string& folder, const std::string& title) override {
    const auto stored = Stations().FolderNamed("NEVO1", folder);
    if (!stored) return false;
    const std::int64_t number = MonitoringTest::Arrive(title);
    return Stations().AddItems(stored->id, {number}, server.Core().Now()) == 1;
  }
  void PutEditorialFolder(const std::string& id, const std::string& parent, const std::string& name,
                          bool readOnly) override {
    Directory().PutEditorialFolder({id, parent, name, readOnly, "4711"});
  }
  void PutTask(const std::string& key, const std::string& title, const std::string& station) override {
    zav::server::EditorialTask task;
    task.key = key;
    task.customer = "4711";
    task.station = station;
    task.title = title;
    task.text = title + " – Einzelheiten.";
    Stations().PutTask(task);
  }
  long long Calls(const char* procedure) override { return MonitoringTest::Calls(procedure); }
  void SetFault(const std::string& fault) override {
    if (auto parsed = zav::server::CFaultSwitches::Parse(fault)) server.Core().Faults().Set(*parsed);
    else ADD_FAILURE() << "no fault " << fault;
  }
  void ClearFaults() override { server.Core().Faults().Clear(); }
  long long InFolder(const std::string& station, const std::string& kind) override {
    const auto folder = Stations().FixedFolder(station, kind);
    return folder ? Stations().CountItems(folder->id) : -1;
  }
  long long InNamedFolder(const std::string& name) override {
    const auto folder = Stations().FolderNamed("NEVO1", name);
    return folder ? Stations().CountItems(folder->id) : -1;
  }
  void Fault(const std::string& spec) override {
    using namespace zav::server;
    server.Core().Faults().Clear();
    if (spec.empty()) return;
    const std::optional<FaultSwitch> fault = CFaultSwitches::Parse(spec);
    ASSERT_TRUE(fault) << spec;
    server.Core().Faults().Set(*fault);
  }

 private:
  CComPtr<CComObject<CZavConnection>> m_colleague;
};

} // namespace

std::unique_ptr<CStationServer> CStationServer::Start(const std::string& extraIni) {
  return std::make_unique<CStationServerImpl>(extraIni);
}
