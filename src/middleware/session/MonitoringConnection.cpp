// The monitoring connection of a station: made for a station of the
// customer's list (found by its user name, else by its code), held by the
// connection object until the next creation, a detach or the sign-out, and
// signed in at once.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/ZavConnection.h"

using zavnet::View;

HRESULT CZavConnection::CreateNevoConnection(BSTR benutzername, BSTR clientVersion, LONG loadZavBenutzerTasks,
                                             IZavNevoConnection** nevoConnection) {
  if (!nevoConnection) return E_POINTER;
  const CConnection::SessionScope scope(*this);
  // What m_Error tells of a failed creation is this creation's own report.
  ForgetLastError();
  return zav::com::Guard([&]() -> HRESULT {
    try {
      r_GetStationen();
    } catch (const rpc_exception&) {
      // Reported; without the list no station is found.
    }
    const CString asked = View(benutzername);
    const CNevoStation* found = nullptr;
    for (const auto& station : m_NevoStationListe)
      if (!found && station && station->Benutzername() == asked) found = station.get();
    for (const auto& station : m_NevoStationListe)
      if (!found && station && station->Kuerzel() == asked) found = station.get();
    if (!found) return E_INVALIDARG;
    const CString userName = found->Benutzername(), kuerzel = found->Kuerzel();
    *nevoConnection = nullptr;
    ForgetNevoConnection();
    try {
      CComPtr<IZavNevoLink> made = m_NevoConnectionFactory ? m_NevoConnectionFactory->Create(m_Anchor) : nullptr;
      if (!made) {
        ErrorCallback(zavnet::LoadResString(429), CString(), StopOp, TRUE, 0, FALSE);
        return S_OK;
      }
      {
        std::lock_guard guard(m_NevoConnectionLock);
        m_NevoConnection = made;
      }
      made->SignInStation(userName, kuerzel, View(clientVersion), loadZavBenutzerTasks != 0);
      made->QueryInterface(nevoConnection);
    } catch (const rpc_exception&) {
      // The report's stop: no monitoring connection is handed out.
    }
    return S_OK;
  });
}
