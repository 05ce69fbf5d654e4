#pragma once
// CNevoStation (IZavNevoStation): one monitoring station of the user's
// customer, filled once from the server's station list.
#include "middleware/interfaces/IZavNevoStation.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <utility>
#include <vector>

class CNevoStation : public CComObjectRootEx<CComMultiThreadModel>, public IZavNevoStation {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoStation>>;

  void Load(const zav::wire::_CNevoStationInfo& element);
  // True when code, description or user name contains the text (case-sensitive).
  bool Contains(const CString& text) const;

  const CString& Kuerzel() const { return m_Kuerzel; }
  const CString& Beschreibung() const { return m_Beschreibung; }
  const CString& Benutzername() const { return m_Benutzername; }

  HRESULT get_m_Kuerzel(BSTR* pVal) override;
  HRESULT get_m_Beschreibung(BSTR* pVal) override;
  HRESULT get_m_Benutzername(BSTR* pVal) override;
  HRESULT get_m_Online(LONG* pVal) override;
  HRESULT IsModeAvailable(NevoModus mode, LONG* available) override;

 private:
  CString m_Kuerzel, m_Beschreibung, m_Benutzername;
  BYTE m_Online = 0;
  std::vector<std::pair<CString, CString>> m_Modes; // "D" day, "N" night
};
