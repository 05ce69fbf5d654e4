#pragma once
// The whole server: the store, the users, the protocol endpoint and its HTTP(S)
// listeners (Login and Globals on the main port, Reche on the research port,
// each on every configured address). Stops cleanly when destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/store/NewsFeed.h"
#include "server/auth/SessionTable.h"
#include "server/http/HttpListener.h"
#include "server/http/WorkerPool.h"
#include "server/mail/ImapListener.h"
#include "server/mail/UserMailboxes.h"
#include "server/protocol/FaultSwitches.h"
#include "server/protocol/ProtocolEndpoint.h"
#include "server/protocol/ServerCore.h"
#include "server/alarms/RecentMessages.h"
#include "server/monitoring/MonitoringStore.h"
#include "server/store/EventCalendar.h"
#include "server/store/OrderStore.h"
#include "server/store/UsageLog.h"
#include "server/store/NewsStore.h"
#include "server/store/ReadMarks.h"
#include "server/store/TemplateStore.h"
#include "server/store/UserDataStore.h"
#include "server/store/ValueListCatalogue.h"
#include "server/web/WebPages.h"

namespace zav::server {

inline constexpr char kDefaultDemoPassword[] = "demo";

// A file of the server's own data folder ($XDG_DATA_HOME/zavserver, made on
// the first start), so that nothing lands in the folder the server starts in.
std::string DefaultDataPath(const std::string& name);
// The search pool's threads when none are named: half the processors the
// process may run on, one of them left free at least.
unsigned DefaultSearchThreads();
// The threads the search pool may grow to, one for each user searching at
// once while every thread is busy: four times its first threads, 16 at least.
// Beyond that, users take turns.
unsigned MaxSearchThreads(unsigned threads);

// A folder of mail files and the user it belongs to ("": the demo user).
struct MailFolderOption {
  std::string user;
  std::string folder;
};

struct ServerOptions {
  std::string storePath = DefaultDataPath("zavserver.db");
  std::string usersPath = DefaultDataPath("zavserver-users.txt");
  std::vector<std::string> mainAddresses = {"127.0.0.1"};
  std::uint16_t mainPort = 8080;
  std::vector<std::string> researchAddresses = {"127.0.0.1"};
  std::uint16_t researchPort = 8081;
  std::string researchHost; // named in the binding; default: the first research address
  HttpTls tls;              // certificate and key in PEM: every port speaks HTTPS
  HttpLimits limits;
  unsigned searchThreads = 0; // threads of the search pool; 0: DefaultSearchThreads()
  SessionLimits sessions;
  SecuritySettings security;
  ProtocolSettings protocol;
  std::int64_t generate = 0; // fill an empty store with this many generated messages
  bool demoStories = false;  // a generated store also gets the demo stories of the message display
  // The moment the generated messages lead up to (seconds since 1970): the
  // newest just before it, the oldest 30 days earlier. 0: when the store is made.
  std::int64_t generatedAt = 0;
  std::vector<std::string> imports;
  // Their mails become e-mail hits and, with a TLS identity, the owner's
  // read-only IMAPS mailbox on loopback.
  std::vector<MailFolderOption> mailFolders;
  std::uint16_t imapPort = 9993;
  FeedOptions feed; // messages added while the server runs
  std::string demoUser = "demo";
  std::string demoPassword = kDefaultDemoPassword;
  // The demo user also receives its station's folders in the main program
  // (its inbox tab), as a user with the product EMO_ZAVINB.
  bool demoInbox = false;
  int hashIterations = 100000;
  std::vector<FaultSwitch> faults;
  // The demonstration identity provider under /idp/ of the main port, and
  // the file of its token key (made for the owner only at its first start).
  bool identityProvider = false;
  std::string providerKeyPath = DefaultDataPath("zavserver-idp.key");
};

class CZavServer {
 public:
  // Throws (StoreError, UserFileError, ImportError, HttpListenError) when it
  // cannot start, naming the file or address and the reason.
  CZavServer(const ServerOptions& options, CServerLog::Sink log);
  ~CZavServer();

  std::uint16_t MainPort() const { return m_mainPort; }
  std::uint16_t ResearchPort() const { return m_researchPort; }
  // The IMAPS port of the mail folders; 0 when none is served.
  std::uint16_t ImapPort() const { return m_imap ? m_imap->Port() : 0; }
  CServerCore& Core() { return *m_core; }
  CWebPages& WebPages() { return *m_web; }
  CProtocolEndpoint& Endpoint() { return *m_endpoint; }
  CNewsStore& Store() { return *m_store; }
  CValueListCatalogue& Catalogue() { return *m_catalogue; }
  CTemplateStore& Templates() { return *m_templates; }
  CUserDataStore& UserData() { return *m_userData; }
  CMonitoringStore& Monitoring() { return *m_monitoring; }
  // The messages that arrive while the server runs (AddNow adds some at once).
  CNewsFeed& Feed() { return *m_feed; }

 private:
  void OpenStore(const ServerOptions& options);
  // True when it created the user file (with the demo user).
  bool OpenUsers(const ServerOptions& options);
  void StartListeners(const ServerOptions& options);
  // Imports the mail folders as hits and serves them over IMAPS.
  void ServeMailFolders(const ServerOptions& options);
  HttpHooks Hooks(Port port);
  // The start page, the plan page and (with the option) the identity provider.
  void OpenWebPages(const ServerOptions& options);

  CServerLog m_log;
  std::unique_ptr<CNewsStore> m_store;
  std::unique_ptr<CValueListCatalogue> m_catalogue;
  std::unique_ptr<CTemplateStore> m_templates;
  std::unique_ptr<CUserDataStore> m_userData;
  std::unique_ptr<CMonitoringStore> m_monitoring;
  std::unique_ptr<CReadMarks> m_readMarks;
  std::unique_ptr<CEventCalendar> m_events;
  std::unique_ptr<CUsageLog> m_usage;
  std::unique_ptr<COrderStore> m_orders;
  std::unique_ptr<CRecentMessages> m_recent;
  std::unique_ptr<CServerCore> m_core;
  std::unique_ptr<CProtocolEndpoint> m_endpoint;
  std::unique_ptr<CNewsFeed> m_feed;
  std::unique_ptr<CWorkerPool> m_searchPool; // searches and hit pages; outlives the listeners
  std::unique_ptr<CAccessTokens> m_accessTokens;
  std::unique_ptr<CWebPages> m_web;
  std::vector<std::unique_ptr<CHttpListener>> m_listeners;
  std::unique_ptr<CUserMailboxes> m_mailboxes;
  std::unique_ptr<CImapListener> m_imap;
  std::uint16_t m_mainPort = 0;
  std::uint16_t m_researchPort = 0;
};

} // namespace zav::server
