#include "server/ZavServer.h"

#include "server/store/CorpusGenerator.h"
#include "server/store/DocumentImport.h"
#include "utility/MemPool.h"

#include <algorithm>
#include <thread>

namespace zav::server {

CZavServer::CZavServer(const ServerOptions& options, CServerLog::Sink log) : m_log(std::move(log)) {
  // Every hit page builds and frees a reply of hundreds of kilobytes: from the
  // heap, not from mappings faulted in anew at every call.
  CMemPool::PrepareProcessHeap();
  m_store = std::make_unique<CNewsStore>(options.storePath);
  if (options.generate > 0 && m_store->Count() == 0) {
    CorpusOptions corpus;
    corpus.count = options.generate;
    m_store->Load([&](const CNewsStore::DocumentSink& sink) { GenerateCorpus(corpus, 10000, sink); });
    m_log.Write("generated " + std::to_string(options.generate) + " demo messages");
  }
  for (const std::string& file : options.imports) {
    auto documents = ReadImportFile(file, ImportDefaults{});
    m_store->Insert(documents);
    m_log.Write("imported " + std::to_string(documents.size()) + " messages from " + file);
  }
  if (CUserDirectory::CreateWithDemoUser(options.usersPath, options.demoUser, options.demoPassword,
                                         options.hashIterations))
    m_log.Write("created the user file " + options.usersPath + " with the demo user \"" + options.demoUser +
                "\"; its password is the value of --demo-password; change it with "
                "zavserver --users " + options.usersPath + " --set-password " + options.demoUser);
  ProtocolSettings settings = options.protocol;
  settings.recheHost = options.researchHost.empty() ? options.researchAddresses.front() : options.researchHost;
  m_core = std::make_unique<CServerCore>(*m_store, CUserDirectory::Load(options.usersPath), settings, m_log,
                                         options.sessions);
  for (const FaultSwitch& fault : options.faults) m_core->Faults().Set(fault);
  m_endpoint = std::make_unique<CProtocolEndpoint>(*m_core);
  // Half the processors: searches are processor-bound, and the connection
  // threads and the rest of the machine keep the other half.
  const unsigned processors = std::max(2u, std::thread::hardware_concurrency() / 2);
  m_searchPool = std::make_unique<CWorkerPool>(options.searchThreads ? options.searchThreads : processors);
  StartListeners(options);
}

CZavServer::~CZavServer() {
  m_listeners.clear(); // stops the threads before the core goes
}

HttpHooks CZavServer::Hooks(Port port) {
  HttpHooks hooks;
  hooks.route = [this, port](const HttpRequest& r) {
    return CProtocolEndpoint::IsLongWork(port, r) ? HttpRoute{m_searchPool.get(), CProtocolEndpoint::WorkKey(r)}
                                                  : HttpRoute{};
  };
  hooks.log = [this](const std::string& line) { m_log.Write(line); };
  return hooks;
}

void CZavServer::StartListeners(const ServerOptions& options) {
  HttpLimits limits = options.limits;
  // Clients poll at the interval the server recommends; a connection closed
  // just before each poll would make every poll connect anew.
  const unsigned polling = static_cast<unsigned>(std::max(0, m_core->Settings().pollingIntervalSeconds));
  if (limits.idleTimeoutSeconds <= polling) {
    limits.idleTimeoutSeconds = polling + std::max(15u, polling / 2);
    m_log.Write("idle connection time-out raised to " + std::to_string(limits.idleTimeoutSeconds) +
                " s, above the polling interval of " + std::to_string(polling) + " s");
  }
  // Research first: its port goes into the binding the login hands out.
  std::uint16_t port = options.researchPort;
  for (const std::string& address : options.researchAddresses) {
    m_listeners.push_back(std::make_unique<CHttpListener>(
        address, port, limits, options.tls,
        [this, address](const HttpRequest& r) { return m_endpoint->Handle(Port::Research, address, r); },
        Hooks(Port::Research)));
    port = m_researchPort = m_listeners.back()->Port();
  }
  m_core->Settings().rechePort = m_researchPort;
  port = options.mainPort;
  for (const std::string& address : options.mainAddresses) {
    m_listeners.push_back(std::make_unique<CHttpListener>(
        address, port, limits, options.tls,
        [this, address](const HttpRequest& r) { return m_endpoint->Handle(Port::Main, address, r); },
        Hooks(Port::Main)));
    port = m_mainPort = m_listeners.back()->Port();
  }
  m_log.Write("listening: Login and Globals on port " + std::to_string(m_mainPort) + ", Reche on port " +
              std::to_string(m_researchPort) + (options.tls.certificatePem.empty() ? " (HTTP)" : " (HTTPS)"));
}

} // namespace zav::server
