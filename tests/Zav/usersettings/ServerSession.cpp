/*
 * Runs a test server and a signed-in connection in one object and hands both to tests through an
 * abstract interface, so the server's own types stay in this file. The constructor fixes server
 * options and product rights first and signs the demo user in last. Afterwards some methods go
 * through the connection, as the program would, while others reach straight into the server's core
 * to plant messages, templates and faults or to read back what arrived. The factories at the end
 * differ only in the constructor arguments they pass.
 */
#include "ServerSession.h"

#include "../../middleware/signin/SignInTestSupport.h"
#include "../../middleware/templates/TemplateTestSupport.h"
#include "../../server/PictureStories.h"
#include "server/store/DemoTemplates.h"
#include "server/store/TemplateStore.h"
#include "server/store/ValueListCatalogue.h"

#include <ctime>
#include <set>

namespace {

class CLoopbackSession : public CServerSession {
 public:
  // Zero for the polling interval or the thread count leaves the server's own setting untouched.
  // The options go in through the callback because the server takes them while it is being
  // constructed.
  explicit CLoopbackSession(const std::vector<std::string>& extraProducts = {},
                            const std::vector<std::pair<std::string, std::string>>& providers = {},
                            bool demoStories = false, int pollingSeconds = 0, unsigned threads = 0)
      : m_server(false,
                 [&](zav::server::ServerOptions& o) {
                   o.protocol.externProviders = providers;
                   o.demoStories = demoStories;
                   if (pollingSeconds > 0) o.protocol.pollingIntervalSeconds = pollingSeconds;
                   if (threads > 0) o.limits.threads = threads;
                 }),
        m_signIn(m_server) {
    // The extra products are appended to the default ones, so the user keeps the usual rights as
    // well. This happens before the sign-in below, so the connection starts out with the full set.
    if (!extraProducts.empty()) {
      zav::server::CatalogueRights rights;
      rights.products = zav::server::DefaultProducts();
      rights.products.insert(rights.products.end(), extraProducts.begin(), extraProducts.end());
      m_server.Server().Catalogue().SetRights("demo", rights);
    }
    // Only the level None counts as signed in; any other level leaves the object usable but
    // SignedIn false, which is why fixtures assert it first.
    m_signedIn = m_signIn.Connect(u"demo", u"geheim").level == None;
  }
  // Holds the result of the constructor's sign-in and does not change after SignOut or
  // LoseSession.
  bool SignedIn() const override { return m_signedIn; }
  std::unique_ptr<IServerOptionCalls> Calls() override { return MakeServerOptionCalls(m_signIn.connection.get()); }
  // Asks through the connection directly, without a settings store in between. A key that was
  // deleted reads as an empty text.
  CString OnServer(const CString& key) override {
    CComBSTR value;
    m_signIn.connection->GetOption(CComBSTR(u"USERSETTINGS"), CComBSTR(key.c_str()), &value);
    return value.ToString();
  }
  IZavConnection* Connection() override { return m_signIn.connection.get(); }
  CComPtr<IZavSuchvorlageAgentur> AgencyTemplate(IZavRechercheAgentur* session, const char16_t* term) override {
    return AllTime<IZavSuchvorlageAgentur>(session, term);
  }
  CComPtr<IZavSuchvorlageCross> CrossTemplate(IZavRechercheCross* session, const char16_t* term) override {
    return AllTime<IZavSuchvorlageCross>(session, term);
  }
  CComPtr<IZavSuchvorlageTermin> TerminTemplate(IZavRechercheTermin* session, const char16_t* term) override {
    return AllTime<IZavSuchvorlageTermin>(session, term);
  }
  // Applied to the connection object itself; nothing is stored on the server.
  void SetGlobalClientSetting(const char16_t* name, const char16_t* value) override {
    m_signIn.connection->ApplyGlobalClientSettings({{CString(name), CString(value)}});
  }
  std::size_t SeedDemoTemplates() override {
    return zav::server::SeedDemoTemplates(*m_server.Core().Templates(), "demo");
  }
  // The provider codes are collected into a set first, because the searched sources are worked out
  // from the catalogue's content together with these external codes.
  std::size_t SeedDemoTemplatesNamingSources() override {
    std::set<std::string> external;
    for (const auto& provider : m_server.Core().Settings().externProviders) external.insert(provider.first);
    return zav::server::SeedDemoTemplates(*m_server.Core().Templates(), "demo",
                                          zav::server::SearchedSources(*m_server.Core().Catalogue().Content(), external));
  }
  void AddPictureStories() override { zavtest::PictureStories::AddTo(m_server.Core().Store()); }
  void AddMessage(const std::string& source, const std::string& title,
                  const std::vector<std::string>& attributes) override {
    // Insert takes a batch, so a single message is a vector of one. The title doubles as the text.
    std::vector<zav::server::NewsDocument> documents(1);
    documents[0].timestamp = static_cast<std::int64_t>(std::time(nullptr));
    documents[0].source = source;
    documents[0].section = "POL";
    documents[0].language = "de";
    documents[0].title = title;
    documents[0].text = title;
    documents[0].attributes = attributes;
    m_server.Core().Store().Insert(documents);
  }
  void AddMessageWithAttachments(const std::string& source, const std::string& title,
                                 const std::vector<Attachment>& attachments) override {
    std::vector<zav::server::NewsDocument> documents(1);
    documents[0].timestamp = static_cast<std::int64_t>(std::time(nullptr));
    documents[0].source = source;
    documents[0].section = "POL";
    documents[0].language = "de";
    documents[0].title = title;
    documents[0].text = title;
    for (const Attachment& attachment : attachments)
      documents[0].pictures.push_back({attachment.mimeType, attachment.caption, attachment.bytes});
    m_server.Core().Store().Insert(documents);
  }
  // All documents go in with one Insert. The stamp counts whole seconds, so several of them can
  // share it, and then only their position in the batch tells their order.
  void AddMessages(const std::string& source, const std::vector<std::string>& titles) override {
    std::vector<zav::server::NewsDocument> documents(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
      documents[i].timestamp = static_cast<std::int64_t>(std::time(nullptr));
      documents[i].source = source;
      documents[i].section = "POL";
      documents[i].language = "de";
      documents[i].title = titles[i];
      documents[i].text = titles[i];
    }
    m_server.Core().Store().Insert(documents);
  }
  // A text that does not parse marks the test as failed without stopping it, and the faults
  // already set stay as they were.
  void SetFault(const std::string& fault) override {
    if (auto parsed = zav::server::CFaultSwitches::Parse(fault)) m_server.Core().Faults().Set(*parsed);
    else ADD_FAILURE() << "no fault " << fault;
  }
  void ClearFaults() override { m_server.Core().Faults().Clear(); }
  std::vector<std::string> ActiveAlarmNames() override {
    std::vector<std::string> names;
    for (const zav::server::StoredTemplate& stored : m_server.Core().Templates()->ActiveAlarms("demo"))
      names.push_back(stored.name);
    return names;
  }
  bool AddTemplateCopy(const std::string& name, const std::string& owner) override {
    zav::server::CTemplateStore& store = *m_server.Core().Templates();
    // Find yields a value, so the changes below touch a local copy and reach the store only with
    // Put. The original keeps its owner, default mark and alarm.
    std::optional<zav::server::StoredTemplate> found = store.Find("demo", 'A', false, name, "demo");
    if (!found) return false;
    found->owner = owner;
    found->isDefault = false;
    // The alarm's data and its active flag are both reset, so the copy does not turn up in
    // ActiveAlarmNames.
    found->alarm.clear();
    found->alarmActive = false;
    store.Put("demo", *found);
    return true;
  }
  // On failure the error is passed on and the caller's pointer is not written. On success Detach
  // gives up the smart pointer's reference without releasing it, so the caller owns it and must
  // release it.
  HRESULT NewSuchzeit(IZavSuchzeit** out) override {
    CComPtr<CComObject<CSuchzeit>> time;
    const HRESULT hr = zav::com::MakeObject(time);
    if (FAILED(hr)) return hr;
    *out = time.Detach();
    return S_OK;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> Orders(const std::string& user) override {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    // Copied into standard types, since the interface does not name the server's own order type.
    for (auto& order : m_server.Core().OrdersOf(user)) out.emplace_back(order.user, order.lines);
    return out;
  }
  std::vector<std::vector<std::pair<std::string, std::string>>> DamExports(const std::string& user) override {
    std::vector<std::vector<std::pair<std::string, std::string>>> out;
    for (auto& exported : m_server.Core().DamExports(user)) out.push_back(exported.params);
    return out;
  }
  std::int64_t ServerCalls(const char* procedure) override { return m_server.Core().Counters().Calls(procedure); }
  void SignOut() override {
    ErrorLevel level = None;
    m_signIn.connection->DisConnect(&level);
  }
  // Ends the sessions on the server side only, with no call on the connection, unlike SignOut,
  // which disconnects through it.
  void LoseSession() override {
    m_server.Core().Sessions().EndUsers([](const std::string& user) { return user == "demo"; });
  }

 private:
  // One body serves the agency, cross and event-date templates, which differ only in their
  // interface types. Gives null when the session cannot make a template, so callers have to check
  // the result before using it.
  template <class Vorlage, class Session>
  static CComPtr<Vorlage> AllTime(Session* session, const char16_t* term) {
    CComPtr<Vorlage> t;
    if (FAILED(session->MakeSuchvorlage(&t))) return nullptr;
    t->put_m_Suchbegriff(CComBSTR(term));
    // Both bounds are relative times, from BEGIN to JETZT, so no fixed date has to be kept up to
    // date.
    t->putref_m_SuchzeitVon(templatetest::Relative(u"BEGIN"));
    t->putref_m_SuchzeitBis(templatetest::Relative(u"JETZT"));
    return t;
  }

  // The order of these members matters: the sign-in is built from the server, and destruction in
  // reverse order takes the connection down while the server still exists.
  zavtest::CTestServer m_server;
  signintest::CSignIn m_signIn;
  bool m_signedIn = false;
};

} // namespace

std::unique_ptr<CServerSession> CServerSession::Start() { return std::make_unique<CLoopbackSession>(); }
std::unique_ptr<CServerSession> CServerSession::StartWithProducts(const std::vector<std::string>& extraProducts) {
  return std::make_unique<CLoopbackSession>(extraProducts);
}
std::unique_ptr<CServerSession> CServerSession::StartWithExternProviders(
    const std::vector<std::pair<std::string, std::string>>& providers) {
  return std::make_unique<CLoopbackSession>(std::vector<std::string>{}, providers);
}
std::unique_ptr<CServerSession> CServerSession::StartWithDemoStories() {
  return std::make_unique<CLoopbackSession>(std::vector<std::string>{}, std::vector<std::pair<std::string, std::string>>{},
                                            true);
}
// The 1 is the polling interval in seconds; the arguments before it keep their defaults.
std::unique_ptr<CServerSession> CServerSession::StartPolledEverySecond() {
  return std::make_unique<CLoopbackSession>(std::vector<std::string>{}, std::vector<std::pair<std::string, std::string>>{},
                                            false, 1);
}
// The 0 only holds the place of the polling interval. Of the 4 threads, two held calls leave two
// for the others.
std::unique_ptr<CServerSession> CServerSession::StartWithRoomForHeldCalls() {
  return std::make_unique<CLoopbackSession>(std::vector<std::string>{}, std::vector<std::pair<std::string, std::string>>{},
                                            false, 0, 4);
}
