/*
 * Puts a monitoring station, a second station account and a small editorial system behind one
 * object that tests drive through plain calls. The base fixture supplies the server and the demo
 * user's connection; the constructor adds accounts and editorial folders and then opens the
 * station. Calls that bring something in write to the server's stores directly, while the list
 * calls read through the middleware and wait until the expected number of hits has come, giving
 * null if it does not.
 */
#include "StationSendSession.h"

#include "../../middleware/monitoring/MonitoringTestSupport.h"
#include "../../middleware/templates/TemplateTestSupport.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "server/store/CorpusGenerator.h"

#include <ctime>

namespace {

class CStationSendSessionImpl : public CStationSendSession, public monitoringtest::MonitoringTest {
 public:
  // Task polls every second, so the editorial system's tasks arrive soon.
  explicit CStationSendSessionImpl(bool mayForward)
      : MonitoringTest("[NEVO]\nZORBPOLLINGTIMER=1\n", mayForward ? std::vector<std::string>{"EMO_ZAVINB"}
                                                                 : std::vector<std::string>{}) {
    using namespace zav::server;
    CUserDirectory users = CUserDirectory::Load(server.UsersPath());
    users.Put(UserRecord{"nevo2", HashPassword("passwort", 1000), "", "Zweite Station", "4711", "Redaktion"});
    users.Save(server.UsersPath());
    server.Core().Users(true);
    // The editorial system: two users, their desks as roles, a read-only branch.
    Directory().PutEditorialUser({"redakteur", "RR", "Rita", "Redakteur", "Politik", true, "4711"});
    Directory().PutEditorialUser({"chef", "CC", "Carl", "Chef", "Chefredaktion", false, "4711"});
    Directory().PutEditorialFolder({"Z1", "", "Inland", false, "4711"});
    Directory().PutEditorialFolder({"Z2", "Z1", "Politik", false, "4711"});
    // Of the three folders this one alone carries true; the export tests rely on its refusal and
    // on the text that names Archiv.
    Directory().PutEditorialFolder({"Z5", "", "Archiv", true, "4711"});
    // Opened last, so the station finds the accounts and folders above in place.
    nevo = Open();
  }
  ~CStationSendSessionImpl() override {
    agency.Release();
    ErrorLevel level = None;
    if (nevo) nevo->DisConnect(&level);
  }
  // testing::Test leaves TestBody pure virtual; this empty one lets the class be created as an
  // ordinary object.
  void TestBody() override {}

  // The enumerator needs the leading ::, since inside the class the name means this method.
  bool Connected() override { return nevo && State(nevo) == ::Connected; }
  std::int64_t Arrive(const std::string& title) override { return MonitoringTest::Arrive(title); }
  std::int64_t ArriveWithPicture(const std::string& title) override {
    std::vector<zav::server::NewsDocument> batch(1);
    batch[0].title = title;
    batch[0].text = title + " – mehr dazu.";
    // A source of the catalogue, whose rights let the user have full-size pictures.
    batch[0].source = "DPA";
    batch[0].section = "pol";
    batch[0].language = "de";
    batch[0].timestamp = std::time(nullptr);
    const std::vector<std::uint8_t> picture = zav::server::SamplePicturePng();
    batch[0].pictures.push_back({"image/png", "Bild zu " + title, picture});
    server.Server().Store().Insert(batch);
    // Nothing here sets the number; it is read back after Insert has taken the batch.
    return batch[0].number;
  }
  CComPtr<IZavSuche> AgencySearch(const char16_t* term, int count) override {
    // Made at the first search and kept for later ones.
    if (!agency && FAILED(Root()->CreateRechercheAgentur(CComBSTR(u"4711"), &agency))) return nullptr;
    CComPtr<IZavSuchvorlageAgentur> vorlage;
    if (FAILED(agency->MakeSuchvorlage(&vorlage))) return nullptr;
    vorlage->put_m_Suchbegriff(CComBSTR(term));
    vorlage->putref_m_SuchzeitVon(templatetest::Relative(u"BEGIN"));
    vorlage->putref_m_SuchzeitBis(templatetest::Relative(u"JETZT"));
    USHORT errorPos = 0;
    CComPtr<IZavSuche> found;
    if (FAILED(agency->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &found)) || !found) return nullptr;
    // The hits may arrive after DoSuche has returned. The count must match exactly: with 2 hits
    // where 1 is expected the wait runs out and the result is null.
    if (!monitoringtest::WaitFor([&] { return monitoringtest::HitCount(found) == count; })) return nullptr;
    return found;
  }
  void PutTask(const std::string& key, const std::string& title) override {
    zav::server::EditorialTask task;
    task.key = key;
    task.customer = "4711";
    task.station = "NEVO1";
    task.title = title;
    task.text = title + " – Einzelheiten.";
    Stations().PutTask(task);
  }
  CComPtr<IZavSuche> ListWith(long place, int count) override {
    CComPtr<IZavSuche> list = monitoringtest::StorageList(nevo, place);
    if (!list || !monitoringtest::WaitFor([&] { return monitoringtest::HitCount(list) == count; })) return nullptr;
    return list;
  }
  std::string StatusOf(std::int64_t number) override { return Stations().State("4711", number).status; }
  std::string TaskStation(const std::string& key) override {
    const auto task = Stations().Task(key);
    return task ? task->station : std::string();
  }
  std::string TaskUser(const std::string& key) override {
    const auto task = Stations().Task(key);
    return task ? task->user : std::string();
  }
  std::size_t EditorialItems(const std::string& folder) override { return Stations().EditorialItems(folder).size(); }
  std::int64_t InFolder(const std::string& station, const std::string& kind) override {
    const auto folder = Stations().FixedFolder(station, kind);
    // -1 tells a missing folder from an empty one, which counts 0.
    return folder ? Stations().CountItems(folder->id) : -1;
  }
  std::int64_t Calls(const char* procedure) override { return MonitoringTest::Calls(procedure); }
  void Fault(const std::string& spec) override {
    using namespace zav::server;
    server.Core().Faults().Clear();
    if (spec.empty()) return;
    const std::optional<FaultSwitch> fault = CFaultSwitches::Parse(spec);
    // ASSERT_TRUE leaves only this method: the test is marked failed but runs on, with the earlier
    // fault already cleared.
    ASSERT_TRUE(fault) << spec;
    server.Core().Faults().Set(*fault);
  }
  // Qualified, because a plain Root() would call this override again.
  IZavConnection* Root() override { return &MonitoringTest::Root(); }
  IZavNevoConnection* Station() override { return nevo; }

 private:
  CComPtr<IZavNevoConnection> nevo;
  CComPtr<IZavRechercheAgentur> agency;
};

} // namespace

std::string CStationSendSession::PictureBytes() {
  // The same sample that ArriveWithPicture attaches, so a test can compare an exported file byte
  // for byte.
  const std::vector<std::uint8_t> picture = zav::server::SamplePicturePng();
  return std::string(picture.begin(), picture.end());
}

std::unique_ptr<CStationSendSession> CStationSendSession::Start(bool mayForward) {
  return std::make_unique<CStationSendSessionImpl>(mayForward);
}
