#include "server/ZavServer.h"

#include "server/store/CorpusGenerator.h"
#include "server/store/DocumentImport.h"

namespace zav::server {

CZavServer::CZavServer(const ServerOptions& options, CServerLog::Sink log) : m_log(std::move(log)) {
  m_store = std::make_unique<CNewsStore>(options.storePath);
  if (options.generate > 0 && m_store->Count() == 0) {
    CorpusOptions corpus;
    corpus.count = options.generate;
    GenerateCorpus(corpus, 10000, [&](std::vector<NewsDocument>& batch) { m_store->Insert(batch); });
    m_log.Write("generated " + std::to_string(options.generate) + " demo messages");
  }
  for (const std::string& file : options.imports) {
    auto documents = ReadImportFile(file, ImportDefaults{});
    m_store->Insert(documents);
    m_log.Write("imported " + std::to_string(documents.size()) + " messages from " + file);
  }
  // The value lists: the demo catalogue for a new store; agencies of newly
  // imported messages join an existing one.
  m_catalogue = std::make_unique<CValueListCatalogue>(options.storePath);
  if (m_catalogue->Empty()) m_catalogue->Replace(DemoCatalogue(m_store->Sources()));
  else m_catalogue->AddAgencies(m_store->Sources());
  if (CUserDirectory::CreateWithDemoUser(options.usersPath, options.demoUser, options.demoPassword,
                                         options.hashIterations))
    m_log.Write("created the user file " + options.usersPath + " with the demo user \"" + options.demoUser +
                "\"; its password is the value of --demo-password; change it with "
                "zavserver --users " + options.usersPath + " --set-password " + options.demoUser);
  ProtocolSettings settings = options.protocol;
  settings.recheHost = options.researchHost.empty() ? options.researchAddresses.front() : options.researchHost;
  m_core = std::make_unique<CServerCore>(*m_store, *m_catalogue, CUserDirectory::Load(options.usersPath), settings,
                                         m_log, options.sessions);
  for (const FaultSwitch& fault : options.faults) m_core->Faults().Set(fault);
  m_templates = std::make_unique<CTemplateStore>(options.storePath);
  m_core->AttachTemplates(m_templates.get());
  m_endpoint = std::make_unique<CProtocolEndpoint>(*m_core);
  StartListeners(options);
}

CZavServer::~CZavServer() {
  m_listeners.clear(); // stops the threads before the core goes
}

void CZavServer::StartListeners(const ServerOptions& options) {
  // Research first: its port goes into the binding the login hands out.
  std::uint16_t port = options.researchPort;
  for (const std::string& address : options.researchAddresses) {
    m_listeners.push_back(std::make_unique<CHttpListener>(
        address, port, options.limits, options.tls,
        [this, address](const HttpRequest& r) { return m_endpoint->Handle(Port::Research, address, r); }));
    port = m_researchPort = m_listeners.back()->Port();
  }
  m_core->Settings().rechePort = m_researchPort;
  port = options.mainPort;
  for (const std::string& address : options.mainAddresses) {
    m_listeners.push_back(std::make_unique<CHttpListener>(
        address, port, options.limits, options.tls,
        [this, address](const HttpRequest& r) { return m_endpoint->Handle(Port::Main, address, r); }));
    port = m_mainPort = m_listeners.back()->Port();
  }
  m_log.Write("listening: Login and Globals on port " + std::to_string(m_mainPort) + ", Reche on port " +
              std::to_string(m_researchPort) + (options.tls.certificatePem.empty() ? " (HTTP)" : " (HTTPS)"));
}

} // namespace zav::server
