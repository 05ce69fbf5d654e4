#include "middleware/connection/Connection.h"

#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "platform/com/Bstr.h"

#include <memory>
#include <string>

namespace {

constexpr const char16_t* kNetwork = u"NETWORK";
constexpr const char16_t* kInterfaceVersion = u"6.8.2";

LONG ReadLong(const char16_t* key, LONG defaultValue) {
  return CRegistry::GetPrivateProfileLong(kNetwork, key, defaultValue);
}

CString ReadText(const char16_t* key, const char16_t* defaultValue) {
  return CRegistry::GetPrivateProfileStringEx(kNetwork, key, defaultValue);
}

int Count(const CString& text, std::u16string_view what) {
  int count = 0;
  for (int at = text.Find(what); at >= 0; at = text.Find(what, at + static_cast<int>(what.size()))) ++count;
  return count;
}

// The path template gets the interface version only when "%s" is its one
// and only directive; anything else is used as written.
CString FormatPath(const CString& path) {
  if (Count(path, u"%") != 1 || Count(path, u"%s") != 1) return path;
  CString formatted = path;
  formatted.Replace(u"%s", kInterfaceVersion);
  return formatted;
}

// The [NETWORK] settings of every parameter block and client. A sign-in makes
// five blocks and opens eight clients: the settings are read as one block,
// kept as long as the single reads would be (CRegistry::IniReadsVersion) and
// read afresh after any change of the files.
struct NetworkSettings {
  CString loginPath;
  CString globalsPath;
  CString proxy;
  CString caFile;
  LONG connectTimeout = 0;
  LONG retryCount = 0;
  LONG useProxy = 0;
  LONG useWpad = 0;
  LONG retryDelay = 0;
  LONG retryDelayFirewall = 0;
  LONG https = 0;
  LONG sendTimeout = 0;
  LONG receiveTimeout = 0;
  LONG pollerReceiveTimeout = 0;
  LONG retryOnTimeout = 0;
  LONG retryOnError = 0;
};

NetworkSettings ReadNetworkSettings() {
  NetworkSettings n;
  n.loginPath = FormatPath(ReadText(u"OV_PATH", u"/cgi-bin/zav_login_%s.cgi"));
  n.globalsPath = FormatPath(ReadText(u"OV_PATH_GLOBALS", u"/cgi-bin/zav_globals_%s.cgi"));
  n.proxy = ReadText(u"PROXY", u"");
  n.proxy.Trim();
  n.caFile = ReadText(u"CAFILE", u"");
  n.connectTimeout = ReadLong(u"OV_TMOCONNECT", 4);
  n.retryCount = ReadLong(u"OV_RETRYCOUNT", 3);
  n.useProxy = ReadLong(u"USEPROXY", 1);
  n.useWpad = ReadLong(u"USEWPAD", 0);
  n.retryDelay = ReadLong(u"OV_RETRYDELAY", 1);
  n.retryDelayFirewall = ReadLong(u"OV_RETRYDELAY", 2);
  n.https = ReadLong(u"LSSSL", 1) != 0 ? 1 : 0;
  n.sendTimeout = ReadLong(u"OV_TMOSEND", 20);
  n.receiveTimeout = ReadLong(u"OV_TMORESPOND", 240);
  n.pollerReceiveTimeout = ReadLong(u"OV_TMORESPOND_POLLER", 60);
  n.retryOnTimeout = ReadLong(u"OV_RETRYONTIMEOUT", 0);
  n.retryOnError = ReadLong(u"OV_RETRYONERROR", 0);
  return n;
}

// This thread's last block, kept while the INI reads it came from would give
// the same again (from call to call while the files are unchanged). Outside a
// component call nothing is kept and every block is read afresh.
struct KeptNetworkSettings {
  std::shared_ptr<const NetworkSettings> settings;
  unsigned long version = 0;
};
thread_local KeptNetworkSettings t_network;

std::shared_ptr<const NetworkSettings> CurrentNetworkSettings() {
  const unsigned long version = CRegistry::IniReadsVersion();
  if (version != 0 && t_network.settings && t_network.version == version) return t_network.settings;
  auto settings = std::make_shared<const NetworkSettings>(ReadNetworkSettings());
  t_network.settings = settings;
  // A write while the block was read: it may mix settings from before and after.
  t_network.version = version != 0 && CRegistry::IniReadsVersion() == version ? version : 0;
  return settings;
}

void Release(const char16_t*& text) {
  SysFreeString(const_cast<BSTR>(text));
  text = nullptr;
}

} // namespace

bool CConnection::InitHttpParams(HttpParams* params, const CString& host, LONG port, LONG kind) {
  if (!params) return false;
  const std::shared_ptr<const NetworkSettings> network = CurrentNetworkSettings();
  params->host = zav::com::AllocBstr(host.str());
  params->port = port;
  params->path = zav::com::AllocBstr((kind == kGlobalsParams ? network->globalsPath : network->loginPath).str());
  params->connectTimeout = network->connectTimeout;
  params->progressCallback = nullptr;
  params->retryCount = network->retryCount;
  params->proxy = zav::com::AllocBstr(network->proxy.str());
  params->useProxy = network->useProxy;
  params->useWpad = network->useWpad;
  const bool firewall = (kind == kResearchParams || kind == kPollerParams) && m_FirewallMode != 0;
  params->usePathToken = firewall ? 1 : 0;
  params->retryDelay = firewall ? network->retryDelayFirewall : network->retryDelay;
  // TLS unless a setting asks for plain HTTP; that is allowed, but never silently.
  params->https = network->https;
  auto firstTime = [&](char16_t warning) {
    const std::lock_guard hold(m_PlainHttpWarnedLock);
    std::u16string& key = m_PlainHttpKey; // its room stays: a warning given before costs no allocation
    key.assign(1, warning);
    key.append(1, static_cast<char16_t>(u'0' + kind)).append(host.str());
    return !m_PlainHttpWarned.contains(key) && m_PlainHttpWarned.insert(key).second;
  };
  if (!params->https && firstTime(u'S'))
    m_Log.Log(u"WARNING: [NETWORK] LSSSL=0: client kind %d talks to %s in plain HTTP, without TLS", kind,
              host.str());
  if (firewall && firstTime(u'F'))
    m_Log.Log(u"WARNING: [ZAV] LOGINMODUS=FW: client kind %d talks to %s in plain HTTP on port 80, without TLS",
              kind, host.str());
  params->callbackContext = 0;
  params->sendTimeout = network->sendTimeout;
  params->receiveTimeout = kind == kPollerParams ? network->pollerReceiveTimeout : network->receiveTimeout;
  params->retryOnTimeout = network->retryOnTimeout;
  params->retryOnError = network->retryOnError;
  return true;
}

bool CConnection::FreeHttpParams(HttpParams* params) {
  if (!params) return false;
  Release(params->host);
  Release(params->path);
  Release(params->proxy);
  return true;
}

int CConnection::OpenClient(COvClient& client, const HttpParams& params) {
  const std::unique_lock hold = HoldClient(&client);
  // Certificate checks always stay on; a setting may only add a CA file
  // (such as that of a private server). It is set at every opening, empty
  // too: a kept client must not go on trusting a file the settings dropped.
  if (CHttpTransport* transport = client.HttpTransport()) transport->SetCaFile(CurrentNetworkSettings()->caFile);
  return client.OpenUtf16(params);
}

int CConnection::OpenPollerClient(const HttpParams& params) {
  IRecheProcedures* client = m_Clients.research[kPollerClient].get();
  m_PollerClientParams.reset();
  const int status = client ? OpenClient(client->Client(), params) : RPC_ERR_NOT_INITIALIZED;
  if (status == 0) m_PollerClientParams.emplace(params);
  return status;
}

bool CConnection::PollerClientOpenWith(const HttpParams& params) const {
  return m_PollerClientParams && m_PollerClientParams->Matches(params);
}

void CConnection::OpenClients(const HttpParams& researchParams, const HttpParams& pollerParams, bool openMain,
                              bool openPoller) {
  auto open = [&](int research, const HttpParams& params) {
    IRecheProcedures* client = m_Clients.research[research].get();
    return client ? OpenClient(client->Client(), params) : RPC_ERR_NOT_INITIALIZED;
  };
  if (openMain) m_ClientOpen[kMainOpen] = open(0, researchParams) == 0;
  if (openPoller)
    if (const int rc = OpenPollerClient(pollerParams); rc != 0)
      ErrorCallback(zavnet::LoadResString(363), RpcErrorText(rc), ShowUser, FALSE, 0, FALSE);
  // Extra clients fail silently: their callers fall back to client 0.
  static constexpr std::pair<int, ClientFlag> kExtra[] = {{5, kParallelOpen}, {6, kCancelOpen}, {3, kRS3Open},
                                                         {1, kRS1Open},      {2, kRS2Open},    {7, kRS7Open}};
  for (const auto& [research, flag] : kExtra) m_ClientOpen[flag] = open(research, researchParams) == 0;
}

IRecheProcedures& CConnection::OpenRecheClient(HttpParams& params, IRecheProcedures& client) {
  params = HttpParams{};
  if (InitHttpParams(&params, m_RechBinding.host, m_RechBinding.port, kResearchParams) &&
      OpenClient(client.Client(), params) == 0)
    return client;
  return *m_Clients.research[0];
}

CString CConnection::NormalizeUrl(const CString& url) {
  if (url.Left(2) == u"//") return CString(u"https://") + url.Mid(2);
  return url;
}
