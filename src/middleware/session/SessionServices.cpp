// The connection's small services around a session: emptying the caches,
// the memory log, the interface version, cancelling a search from another
// thread, the workstation of the last sign-in, the poller's intervals, the
// customer number's neighbours and the cleanup of monitoring messages.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/Recherche.h"
#include "middleware/session/LoginCalls.h"
#include "middleware/trace/ProcedureTraces.h"
#include "middleware/valuelists/ValueListHost.h"
#include "utility/Registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using zavnet::Out;
using zavnet::View;

namespace {

// Deletes the regular files "*.zav" directly in the folder (links are left alone).
void DeleteValueListFiles(const std::string& folder) {
  if (folder.empty()) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".zav") != 0) continue;
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      ::unlinkat(fd, name.c_str(), 0);
  }
  ::closedir(dir);
}

} // namespace

HRESULT CZavConnection::EmptyCache(LONG* success) {
  if (!success) return E_POINTER;
  *success = 0;
  if (CPersistentCache* cache = PersistentCache()) {
    *success = 1;
    cache->Clear();
    DeleteValueListFiles(m_ValueListHost->CacheFolder());
  }
  // What the caller learns is whether the memory cache was there.
  std::lock_guard memory(m_MemoryCacheLock);
  *success = m_MemoryCache ? 1 : 0;
  if (m_MemoryCache) m_MemoryCache->Clear();
  return S_OK;
}

HRESULT CZavConnection::DumpMemoryLogFile(BSTR destFilePath, LONG* success) {
  if (!success) return E_POINTER;
  *success = m_Log.DumpMemLogToDisk(CString(View(destFilePath))) ? 1 : 0;
  return S_OK;
}

HRESULT CZavConnection::get_m_IDLVersion(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  const CString version = IdlVersionText();
  return Out(pVal, CString(u"Login ") + version + u"; Reche " + version);
}

HRESULT CZavConnection::CancelRecherche(IZavRecherche* recherche) {
  if (!recherche) return S_OK;
  return zav::com::Guard([&]() -> HRESULT {
    USHORT id = 0;
    // The search may run in a clone of the session: its server session is the one to end.
    if (const auto* session = dynamic_cast<const CRechercheCore*>(recherche)) id = session->RunningServerRechercheId();
    else recherche->get_m_RechercheId(&id);
    return SendCancel(id);
  });
}

HRESULT CZavConnection::CancelServerRecherche(USHORT rechercheId) {
  if (rechercheId == 0) return S_OK;
  return zav::com::Guard([&]() -> HRESULT { return SendCancel(rechercheId); });
}

HRESULT CZavConnection::SendCancel(USHORT rechercheId) {
  IRecheProcedures* cancelClient = m_Clients.research[kCancelClient].get();
  if (!cancelClient) return S_OK;
  // The cancel client of its own: the search to end may hold the main one.
  RpcErrorStatus status;
  const int rc = CancelOnServer(*cancelClient, rechercheId, status);
  try {
    CheckError(rc, &status, 201, false, None, TRUE);
  } catch (const rpc_exception&) {
  }
  return S_OK;
}

HRESULT CZavConnection::SameIpLastLogin(LONG* success) {
  if (!success) return E_POINTER;
  *success = 1;
  const CComPtr<CComObject<CUser>> user = HeldUser();
  if (!user) return S_OK;
  return zav::com::Guard([&]() -> HRESULT {
    CLoginRequest params;
    params.Add(u"username", user->UserName());
    params.Add(u"password", user->Password());
    params.Add(u"language", m_ClientLanguage);
    params.Add(u"usernameprefix", m_SessionPrefix);
    params.Add(u"appname", u"RAROVOVED");
    params.Add(u"appkey", AppKey());
    const ParamListAnswer answer = LoginParamListCall(*this, zav::trace::Traced_r_GetBenutzerInfo, params);
    // A failed call is not reported and leaves the answer at 1.
    if (answer.outcome.rc != 0) return S_OK;
    // A refusal (the password changed elsewhere, the account ended) counts against the user.
    if (!answer.outcome.Succeeded() || !answer.answer) {
      *success = 0;
      return S_OK;
    }
    // A server that knows of no sign-in since its start (it was restarted) names
    // no address: nothing says that anybody else signed in.
    const CString last = answer.answer->GetValue(u"clientipaddr", u"");
    *success = last.IsEmpty() || last == ClientIpAddress() ? 1 : 0;
    return S_OK;
  });
}

HRESULT CZavConnection::GetPollerTimeIntervall(PollingEventType eventType, LONG* val) {
  if (!val) return E_POINTER;
  *val = static_cast<LONG>(m_PollEventList.GetIntervalOfType(eventType));
  return S_OK;
}

HRESULT CZavConnection::get_m_GeoCodingActive(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = CRegistry::GetPrivateProfileLong(u"RPC", u"GEOCODINGACTIVE", 1);
  return S_OK;
}

