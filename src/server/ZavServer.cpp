#include "server/ZavServer.h"

#include "platform/AtomicFile.h"
#include "platform/KnownFolders.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"
#include "server/mail/MailImport.h"
#include "server/monitoring/StationService.h"
#include "server/protocol/FaultSwitches.h"
#include "server/protocol/PortalPage.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/DemoStories.h"
#include "server/store/DemoTemplates.h"
#include "server/store/DocumentImport.h"
#include "server/web/WebPage.h"
#include "utility/MemPool.h"

#include <algorithm>
#include <ctime>
#include <thread>

#include <arpa/inet.h>
#include <sched.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace zav::server {

namespace {

// Makes the folder a file of ours goes into, for its owner only, when it is missing.
void MakeFolderFor(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) return;
  if (const int error = zav::CreateDirectories(folder, 0700))
    throw std::runtime_error("cannot create the folder " + folder + " for " + path + ": " + std::strerror(error));
}

// Why the address and port cannot be listened on, asked of the system itself
// ("" when it sees no reason).
std::string ListenProblem(const std::string& address, std::uint16_t port) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (auto* v4 = reinterpret_cast<sockaddr_in*>(&storage); inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof *v4;
  } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
             inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof *v6;
  } else {
    return "";
  }
  const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::strerror(errno);
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0;
  const int error = errno;
  ::close(fd);
  return bound ? "" : std::strerror(error);
}

} // namespace

unsigned DefaultSearchThreads() {
  // The processors this process may run on (taskset, a container's limit),
  // not all the machine has.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const unsigned processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                                  ? static_cast<unsigned>(CPU_COUNT(&allowed))
                                  : std::thread::hardware_concurrency();
  // Searches are processor-bound: they get half the processors and never
  // all of them, so that a connection thread answering a small call finds
  // a processor free instead of waiting for a search's time slice to end.
  return std::max(1u, std::min(processors / 2, processors - 1));
}

unsigned MaxSearchThreads(unsigned threads) { return std::max(16u, 4 * threads); }

std::string DefaultDataPath(const std::string& name) {
  const std::string home = zav::GetDataHome();
  return home.empty() ? name : home + "/zavserver/" + name;
}

CZavServer::CZavServer(const ServerOptions& options, CServerLog::Sink log) : m_log(std::move(log)) {
  // Every hit page builds and frees a reply of hundreds of kilobytes: from the
  // heap, not from mappings faulted in anew at every call.
  CMemPool::PrepareProcessHeap();
  OpenStore(options);
  ProtocolSettings settings = options.protocol;
  settings.recheHost = options.researchHost.empty() ? options.researchAddresses.front() : options.researchHost;
  m_core = std::make_unique<CServerCore>(*m_store, *m_catalogue, CUserDirectory{}, settings, m_log, options.sessions,
                                         options.security);
  const bool newUsers = OpenUsers(options);
  // The demo user's first sign-in goes straight through, without a question for its address.
  if (newUsers && StoredEmail(*m_core, options.demoUser) == kNoEmail) {
    StoreEmail(*m_core, options.demoUser, kDemoEmailAddress);
    m_log.Write("the demo user \"" + options.demoUser + "\" has the e-mail address " + kDemoEmailAddress);
  }
  for (const FaultSwitch& fault : options.faults) m_core->Faults().Set(fault);
  m_templates = std::make_unique<CTemplateStore>(options.storePath);
  m_core->AttachTemplates(m_templates.get());
  // A first run gives the demo user templates of every alert kind to try,
  // over the sources its searches reach.
  if (newUsers && m_templates->Count(options.demoUser) == 0) {
    std::set<std::string> external;
    for (const auto& provider : options.protocol.externProviders) external.insert(provider.first);
    const std::size_t seeded =
        SeedDemoTemplates(*m_templates, options.demoUser, SearchedSources(*m_catalogue->Content(), external));
    m_log.Write("the demo user \"" + options.demoUser + "\" has " + std::to_string(seeded) + " search templates");
  }
  m_userData = std::make_unique<CUserDataStore>(options.storePath);
  m_core->AttachUserData(m_userData.get());
  m_monitoring = std::make_unique<CMonitoringStore>(options.storePath);
  // The stations' routing writes between the feed's inserts, in turn, not after all of them.
  m_monitoring->ShareWriteGate(m_store->WriteGate());
  m_core->AttachMonitoring(m_monitoring.get());
  if (newUsers) {
    AddDemoStation(*m_core, options.demoUser);
    AddDemoStationExtras(*m_core, options.demoUser);
    AddDemoEditorial(*m_core, options.demoUser);
    for (const DemoColleague& colleague : kDemoColleagues)
      if (*colleague.email && StoredEmail(*m_core, colleague.name) == kNoEmail)
        StoreEmail(*m_core, colleague.name, colleague.email);
    m_log.Write("the demo user \"" + options.demoUser + "\" has the colleagues Petra Albers, Jonas Brandt and Miriam Celik");
  }
  if (options.demoInbox) GrantDemoInbox(*m_core, options.demoUser);
  m_readMarks = std::make_unique<CReadMarks>(options.storePath);
  m_core->AttachReadMarks(m_readMarks.get());
  m_events = std::make_unique<CEventCalendar>(options.storePath);
  m_core->AttachEvents(m_events.get());
  m_usage = std::make_unique<CUsageLog>(options.storePath, [this](const std::string& line) { m_log.Write(line); });
  m_core->AttachUsage(m_usage.get());
  m_orders = std::make_unique<COrderStore>(options.storePath);
  m_core->AttachOrders(m_orders.get());
  m_recent = std::make_unique<CRecentMessages>();
  m_core->AttachRecentMessages(m_recent.get());
  m_endpoint = std::make_unique<CProtocolEndpoint>(*m_core);
  const unsigned searchThreads = options.searchThreads ? options.searchThreads : DefaultSearchThreads();
  m_searchPool = std::make_unique<CWorkerPool>(searchThreads, MaxSearchThreads(searchThreads));
  // The pool goes before the core, after running what still waits in it.
  m_core->AttachWorkers([pool = m_searchPool.get()](std::uint64_t key, std::function<void()> job) {
    pool->Submit(key, std::move(job));
  });
  m_feed = std::make_unique<CNewsFeed>(*m_store, options.feed, [this] { return m_core->Now(); });
  OpenWebPages(options);
  StartListeners(options);
  ServeMailFolders(options);
  m_feed->Start();
  if (options.feed.count > 0)
    m_log.Write("the feed adds " + std::to_string(options.feed.count) + " messages every " +
                std::to_string(options.feed.minutes) + " minutes" +
                (options.feed.from.empty() ? "" : " from " + options.feed.from));
}

CZavServer::~CZavServer() {
  m_feed.reset();
  m_imap.reset();
  m_listeners.clear(); // stops the threads before the core goes
}

namespace {
constexpr std::int64_t kProviderMessages = 36; // generated per external provider
} // namespace

void CZavServer::OpenStore(const ServerOptions& options) {
  const std::string& path = options.storePath;
  MakeFolderFor(path);
  m_store = std::make_unique<CNewsStore>(path);
  m_store->CheckIntegrity();
  if (const std::int64_t held = m_store->Count(); options.generate > 0 && held > 0) {
    m_log.Write("--generate " + std::to_string(options.generate) + " is ignored: the store " + path +
                " already holds " + std::to_string(held) + " messages");
  } else if (options.generate > 0) {
    // A new store begins with today's news, whenever it is made.
    const std::int64_t madeAt =
        options.generatedAt > 0 ? options.generatedAt : static_cast<std::int64_t>(std::time(nullptr));
    CorpusOptions corpus;
    corpus.count = options.generate;
    corpus = DatedBefore(madeAt, corpus);
    m_store->Load([&](const CNewsStore::DocumentSink& sink) { GenerateCorpus(corpus, 10000, sink); });
    const std::int64_t newest = GenerateMessage(corpus, corpus.count - 1).timestamp;
    m_log.Write("generated " + std::to_string(options.generate) + " demo messages of " + std::to_string(corpus.days) +
                " days, the newest of " + UtcText(newest, "%Y-%m-%d %H:%M") + " UTC");
    // The external search of a demo server finds something in each provider.
    for (const auto& provider : options.protocol.externProviders) {
      std::vector<NewsDocument> messages = GenerateProviderMessages(corpus, provider.first, kProviderMessages);
      m_store->Insert(messages);
      m_log.Write("generated " + std::to_string(messages.size()) + " messages of the external source " +
                  provider.first);
    }
    if (options.demoStories) {
      AddDemoStories(*m_store, madeAt);
      m_log.Write("added the demo stories of the message display");
    }
  }
  for (const std::string& file : options.imports) {
    std::int64_t count = 0;
    // One transaction per file: a file with a fault adds nothing.
    m_store->InsertAll([&](const CNewsStore::Batches& add) { count = ImportFile(file, ImportDefaults{}, add); });
    m_log.Write("imported " + std::to_string(count) + " messages from " + file);
  }
  m_log.Write("the store " + path + " holds " + std::to_string(m_store->Count()) + " messages");
  // The value lists: the demo catalogue for a new store; agencies of newly
  // imported messages join an existing one.
  m_catalogue = std::make_unique<CValueListCatalogue>(path);
  if (m_catalogue->Empty()) m_catalogue->Replace(DemoCatalogue(m_store->Sources()));
  else m_catalogue->AddAgencies(m_store->Sources());
}

bool CZavServer::OpenUsers(const ServerOptions& options) {
  const std::string& path = options.usersPath;
  MakeFolderFor(path);
  const std::string change = "change it with zavserver" +
                             (path == DefaultDataPath("zavserver-users.txt") ? "" : " --users " + path) +
                             " --set-password " + options.demoUser;
  const bool created =
      CUserDirectory::CreateWithDemoUser(path, options.demoUser, options.demoPassword, options.hashIterations);
  if (created && options.demoPassword == kDefaultDemoPassword)
    m_log.Write("created the user file " + path + " with the demo user \"" + options.demoUser + "\" and the password \"" +
                kDefaultDemoPassword + "\"; " + change);
  else if (created)
    m_log.Write("created the user file " + path + " with the demo user \"" + options.demoUser +
                "\"; its password is the value of --demo-password; " + change);
  if (created) {
    // Colleagues of the demo user to send to; without a password until one is set.
    CUserDirectory directory = CUserDirectory::Load(path);
    AddDemoColleagues(directory, options.demoUser);
    directory.Save(path);
  }
  m_core->FollowUserFile(path);
  const auto users = m_core->Users();
  if (const auto demo = users->users.Find(options.demoUser);
      !created && demo && VerifyPassword(kDefaultDemoPassword, demo->passwordHash))
    m_log.Write("the user \"" + options.demoUser + "\" still has the password \"" + kDefaultDemoPassword + "\"; " +
                change);
  m_log.Write("the user file " + path + " holds " + std::to_string(users->users.Size()) + " users");
  return created;
}

void CZavServer::ServeMailFolders(const ServerOptions& options) {
  if (options.mailFolders.empty()) return;
  std::map<std::string, std::vector<FolderMail>> byUser;
  for (const MailFolderOption& folder : options.mailFolders) {
    const std::string& user = folder.user.empty() ? options.demoUser : folder.user;
    std::vector<FolderMail>& mails = byUser[user];
    MailFolderLimits limits;
    limits.maxMails = mails.size() < limits.maxMails ? limits.maxMails - mails.size() : 0;
    std::vector<FolderMail> read =
        ReadMailFolder(folder.folder, limits, [this](const std::string& why) { m_log.Write("mail left out: " + why); });
    const std::int64_t added = ImportMailHits(*m_store, read, user);
    for (FolderMail& mail : read) {
      mail.uid = static_cast<long long>(mails.size()) + 1;
      mails.push_back(std::move(mail));
    }
    m_log.Write("the mail folder " + folder.folder + " of the user \"" + user + "\" holds " +
                std::to_string(read.size()) + " mails, " + std::to_string(added) + " of them new as e-mail hits");
  }
  if (options.tls.certificatePem.empty()) {
    m_log.Write("the mail folders are not served over IMAP: that needs --tls-cert and --tls-key");
    return;
  }
  m_mailboxes = std::make_unique<CUserMailboxes>(
      std::move(byUser),
      [this](const std::string& user, const std::string& password) {
        const auto users = m_core->Users();
        const auto record = users->users.Find(user);
        // An unknown name costs as much as a known one.
        const bool matches = VerifyPassword(password, record ? record->passwordHash : users->decoyHash);
        return matches && record.has_value();
      },
      [this] { return m_core->Now(); });
  m_imap = std::make_unique<CImapListener>(
      "127.0.0.1", options.imapPort, options.tls.certificatePem, options.tls.privateKeyPem,
      [boxes = m_mailboxes.get()](const std::string& user, const std::string& password) {
        return boxes->Login(user, password);
      });
  m_log.Write("the mail folders are served read-only over IMAPS on 127.0.0.1 port " + std::to_string(m_imap->Port()));
}

void CZavServer::OpenWebPages(const ServerOptions& options) {
  std::unique_ptr<CIdentityProvider> provider;
  if (options.identityProvider) {
    MakeFolderFor(options.providerKeyPath);
    m_accessTokens = CAccessTokens::FromKeyFile(options.providerKeyPath, kProviderIssuer, kProviderClientId);
    m_core->AttachAccessTokens(m_accessTokens.get());
    provider = std::make_unique<CIdentityProvider>(*m_core, *m_accessTokens);
    m_log.Write(std::string("the identity provider answers under /idp/ of the main port for the client ") +
                kProviderClientId + "; its token key is " + options.providerKeyPath);
  }
  m_web = std::make_unique<CWebPages>(std::move(provider), *m_core);
}

HttpHooks CZavServer::Hooks(Port port) {
  HttpHooks hooks;
  if (port == Port::Main) hooks.bodyLimit = [this](const std::string& path) { return m_web->BodyLimit(path); };
  hooks.route = [this, port](const HttpRequest& r) {
    if (port == Port::Main && m_web->Serves(r.path)) {
      // A slowed or held provider waits on the pool, not on a connection thread.
      static std::atomic<std::uint64_t> next{0};
      const FaultPlan plan = m_core->Faults().PlanFor("idp");
      return plan.delayMilliseconds > 0 || plan.held
                 ? HttpRoute{m_searchPool.get(), (std::uint64_t{1} << 62) | next++}
                 : HttpRoute{};
    }
    if (CProtocolEndpoint::WaitsForCancel(port, r) || m_endpoint->IsHeldBack(port, r)) {
      static std::atomic<std::uint64_t> next{0};
      return HttpRoute{m_searchPool.get(), (std::uint64_t{1} << 63) | next++};
    }
    return CProtocolEndpoint::IsLongWork(port, r) ? HttpRoute{m_searchPool.get(), CProtocolEndpoint::WorkKey(r)}
                                                  : HttpRoute{};
  };
  hooks.log = [this](const std::string& line) { m_log.Write(line); };
  // A research call names its session: a sign-out closes the session's connections.
  if (port == Port::Research) hooks.owner = [](const HttpRequest& r) { return CProtocolEndpoint::WorkKey(r); };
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
  auto listen = [&](const std::string& address, std::uint16_t port, Port kind) {
    try {
      HttpLimits own = limits;
      // The main port also serves the update package to a plain GET.
      own.acceptGet = kind == Port::Main;
      // The research port's calls are mostly searches and hit pages: each
      // runs on its connection's thread unless its user already has one running.
      own.threadPerConnection = kind == Port::Research;
      m_listeners.push_back(std::make_unique<CHttpListener>(
          address, port, own, options.tls,
          [this, address, kind](const HttpRequest& r) {
            if (kind == Port::Main && m_web->Serves(r.path)) {
              auto page = m_web->Serve(r);
              return page ? std::move(*page) : RefusalPage(405, "Diese Anfrage wird hier nicht angenommen.");
            }
            return m_endpoint->Handle(kind, address, r);
          },
          Hooks(kind)));
    } catch (const HttpListenError& e) {
      const std::string problem = ListenProblem(address, port);
      throw HttpListenError(problem.empty() ? e.what() : std::string(e.what()) + ": " + problem);
    }
    return m_listeners.back()->Port();
  };
  // Research first: its port goes into the binding the login hands out.
  std::uint16_t port = options.researchPort;
  for (const std::string& address : options.researchAddresses) port = m_researchPort = listen(address, port, Port::Research);
  m_core->Settings().rechePort = m_researchPort;
  port = options.mainPort;
  for (const std::string& address : options.mainAddresses) port = m_mainPort = listen(address, port, Port::Main);
  // The portal page is served on the main port; clients open it with a ticket appended.
  if (!options.mainAddresses.empty()) {
    const std::string& host = options.mainAddresses.front();
    m_core->Settings().pexUrl = std::string(options.tls.certificatePem.empty() ? "http://" : "https://") +
                                (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
                                std::to_string(m_mainPort) + kPortalPagePath + "?ticket=";
  }
  m_log.Write("listening: Login and Globals on port " + std::to_string(m_mainPort) + ", Reche on port " +
              std::to_string(m_researchPort) + (options.tls.certificatePem.empty() ? " (HTTP)" : " (HTTPS)"));
}

} // namespace zav::server
