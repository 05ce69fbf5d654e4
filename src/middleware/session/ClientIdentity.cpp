/*
 * Gathers what the client tells the server about itself: its address, a one-line system
 * description, the parameters of the update check and the user's details. Callers use the
 * connection's members, which the settings code, SetScreen and the sign-in fill beforehand; values
 * not yet set are left out or go out as they stand. The address cache is shared by all connections
 * of the process and has its own lock, while e-mail address and special-character flag are copied
 * under the identity lock. The two server calls here let no failed call stop the program: one
 * answers as if the client were valid, the other swallows every exception.
 */
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/session/LoginCalls.h"
#include "middleware/session/VersionTexts.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/trace/ProcedureTraces.h"
#include "platform/Utf.h"
#include "platform/WinRegistry.h"
#include "utility/Registry.h"
#include "utility/SearchExpression.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The buffer is one byte larger and zeroed, so the name stays terminated even when gethostname
// fills all 1000 bytes.
constexpr std::size_t kMaxHostName = 1000;

// A missing value, one that is not text and an empty one all end in the same fallback text, so the
// field in ClientInfoText is never blank.
CString ServicePack() {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  CString value;
  if (zav::RegQueryValueOnce(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", u"CSDVersion",
                             type, data) == ERROR_SUCCESS)
    if (std::optional<std::u16string> text = zav::RegStringOf(type, data)) value = *text;
  return value.IsEmpty() ? CString(u"kein SP") : value;
}

} // namespace

// Returns the IPv4 address as dotted text, or an empty string when the host name or its address
// cannot be found. Failures are not stored, so the next call asks again at once.
CString CZavConnection::ClientIpAddress() {
  // Every sign-in names the address: the host's name and the resolver (its
  // files, maybe the network) are asked again only once the last answer is a
  // minute old.
  static std::mutex s_lock;
  static CString s_address;
  static std::chrono::steady_clock::time_point s_asked;
  // Taken before the look-up, so the minute counts from its start, not from its end. The lock is
  // not held while the resolver runs: a slow network blocks no other thread, but two threads may
  // both ask, and the later one's answer stays.
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard guard(s_lock);
    if (!s_address.IsEmpty() && now - s_asked < std::chrono::minutes(1)) return s_address;
  }
  char host[kMaxHostName + 1] = {};
  if (::gethostname(host, kMaxHostName) != 0) return CString();
  in_addr dotted{};
  // A host name that is itself an IPv4 address is the answer already; the resolver is not needed
  // and nothing is cached.
  if (::inet_pton(AF_INET, host, &dotted) == 1) return CString(zav::Utf8ToUtf16(host));
  addrinfo hints{};
  // Only IPv4 results are asked for; the cast to sockaddr_in below relies on it.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host, nullptr, &hints, &found);
  if (rc != 0 || !found) {
    // The number is getaddrinfo's own result code, not errno.
    m_Log.WriteErrorMsg(0, u"gethostbyname (%s) failed: %d", zav::Utf8ToUtf16(host), rc);
    return CString();
  }
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  ::freeaddrinfo(found);
  const CString address(zav::Utf8ToUtf16(text));
  std::lock_guard guard(s_lock);
  s_address = address;
  s_asked = now;
  return address;
}

// Builds fields of the form name:value separated by bars, beginning for example with
// "Conn:DIR|OS:". The server receives this as one text, so order and labels are part of the
// format.
CString CZavConnection::ClientInfoText(const CString& clientVersion) {
  CString bind;
  for (const CString& host : m_Hosts) {
    const int colon = host.ReverseFind(u':');
    if (colon >= 0) bind += host.Mid(colon + 1);
  }
  // The two duration rings are read in one look; the operation goes on under
  // the name of the last one, as when they were read one by one.
  static const CString kRings[] = {u"LOGIN", u"VOZOVOR"};
  // The local shared pointer keeps this registry object alive during the read, even if
  // ReadSettings puts another in its place meanwhile.
  const std::shared_ptr<CRegistry> registry = PerfRegistry();
  {
    std::lock_guard guard(m_BracketLock);
    m_OperationName = kRings[1];
  }
  const std::vector<LONG> averages = PerfAverages(registry.get(), kRings);
  // Put together piece by piece: the format engine costs more than the text.
  std::u16string text;
  text.reserve(256);
  text.append(u"Conn:").append(m_FirewallMode ? u"FW" : u"DIR");
  text.append(u"|OS:").append(GetOsVersionText(false).str());
  text.append(u"|").append(ServicePack().str());
  text.append(u"|Dx:").append(GetDirectXVersionText().str());
  // A screen of 96 dpi gives Small, one of 120 dpi or more gives Large.
  text.append(u"|Fnt:").append(m_ScreenDpiY >= 120 ? u"Large" : u"Small");
  text.append(u"|Res:");
  zav::AppendDecimal(text, m_ScreenWidth);
  text.append(u"x");
  zav::AppendDecimal(text, m_ScreenHeight);
  text.append(u"|Sock:BSD sockets|Bind:").append(bind.str());
  text.append(u"|Perf:");
  // The averages come in the order of kRings: index 0 is LOGIN, index 1 VOZOVOR. One that is zero
  // or negative is left out with its label, so "Perf:" may stand empty.
  if (averages[0] > 0) zav::AppendDecimal(text.append(u"PL:"), averages[0]);
  if (averages[1] > 0) zav::AppendDecimal(text.append(u"PN:"), averages[1]);
  text.append(u"|DA:");
  zav::AppendDecimal(text, CRegistry::GetPrivateProfileLong(u"INSTALL", u"DISABLEUPDATE", 0));
  text.append(u"|MW:").append(GetVersionString(nullptr).str());
  text.append(u"|App:").append(clientVersion.str());
  return CString(std::move(text));
}

// True means the client may go on. A failed call or a missing answer also gives true and leaves
// both output texts untouched; with an answer, only a "valid" of exactly "1" gives true, so a
// missing entry counts as not valid.
bool CZavConnection::r_CheckUpdate(const CString&, bool disableUpdate, CString& message, CString& updateUrl) {
  CLoginRequest params;
  params.Add(u"clientrsidlversion", IdlVersionText());
  params.Add(u"clientname", m_ClientName);
  params.Add(u"clientversion", GetVersionString(nullptr));
  params.Add(u"osversion", GetOsVersionText(true));
  params.Add(u"updatedisabled", disableUpdate ? u"1" : u"0");
  params.Add(u"usernameprefix", m_SessionPrefix);
  params.Add(u"appname", u"RAROVOVED");
  params.Add(u"appkey", AppKey());
  // Session and user are named only once they exist, so the check also works before a sign-in.
  if (m_SessionId != 0) params.Add(u"sessionid", CString::Formatted(u"%lu", m_SessionId));
  if (m_User && !m_UserName.IsEmpty()) params.Add(u"username", m_SessionPrefix + m_UserName);

  const ParamListAnswer received = LoginParamListCall(*this, zav::trace::Traced_r_CheckUpdate, params);
  if (received.outcome.rc != 0 || !received.answer) return true;
  const CLoginAnswer& answer = *received.answer;
  message = answer.GetValue(u"message", u"");
  updateUrl = answer.GetValue(u"updateurl", u"");
  // What an update offered here must match before it is handed over.
  m_UpdateSha256 = answer.GetValue(u"updatesha256", u"");
  return answer.GetValue(u"valid", u"") == u"1";
}

void CZavConnection::r_SendUserInfo() {
  try {
    // A copy of both values: either may be changed on another thread meanwhile.
    CString email;
    SHORT specialChars = 0;
    {
      const std::lock_guard identity(m_IdentityLock);
      email = m_Emailaddress.IsEmpty() ? CString(u"--EMPTY--") : m_Emailaddress;
      specialChars = m_PSSpecialChars;
    }
    zav::wire::_CUserInfo info{};
    // The wire structure takes non-const pointers and borrows the text: email must live until the
    // call has returned.
    info.Text1 = const_cast<char16_t*>(email.c_str());
    info.Text2 = const_cast<char16_t*>(u"");
    info.Text3 = const_cast<char16_t*>(u"");
    info.Number1 = -1;
    info.Number2 = specialChars;
    CallRules rules;
    rules.check = false;
    TracedCall(*this, Reche(), RpcClientRecherche, rules,
               [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
                 return zav::trace::Traced_r_SendUserInfo(target, client, m_SessionId, &info, status);
               });
  } catch (...) {
    // The user information is sent on a best-effort basis; a failure shows in the trace.
  }
}

// The caller owns the returned string and frees it, as COM demands for an output BSTR.
HRESULT CZavConnection::GetFullUsername(BSTR strUsername, BSTR* pstrPrefixUsername) {
  if (!pstrPrefixUsername) return E_POINTER;
  const CString full = m_SessionPrefix + CString(zav::com::BstrView(strUsername));
  *pstrPrefixUsername = zav::com::AllocBstr(full.str());
  return S_OK;
}

// Gives the leading digits of the stored text: "4711-2" becomes 4711, and a text that begins with
// a letter becomes 0. Without a connection or a stored number the result stays -1, still with
// S_OK.
HRESULT CZavConnection::GetKundenNummer(LONG* val) {
  if (!val) return E_POINTER;
  *val = -1; // not known
  if (m_Connected != 0 && !m_KundenNummer.IsEmpty()) {
    LONG number = 0;
    for (char16_t c : m_KundenNummer.str()) {
      if (c < u'0' || c > u'9') break;
      number = number * 10 + (c - u'0');
    }
    *val = number;
  }
  return S_OK;
}

// Stores the values unchecked; they are used when ClientInfoText is next built.
HRESULT CZavConnection::SetScreen(LONG width, LONG height, LONG dpiY) {
  m_ScreenWidth = width;
  m_ScreenHeight = height;
  m_ScreenDpiY = dpiY;
  return S_OK;
}
