#pragma once
// CTopBegriff (IZavTopBegriff): one of the persons or topics mentioned most in
// recent days, with its weight, as r_GetTopBegriffe delivers them.
#include "middleware/interfaces/IZavTopBegriff.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <vector>

class CTopBegriff : public IZavTopBegriff, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTopBegriff>>;

  HRESULT get_m_Name(BSTR* val) override;
  HRESULT get_m_Gewichtung(LONG* val) override;
  HRESULT get_m_Typ(TopBegriffeTyp* val) override;

  // Name, weight and type of a list element; false for a type text other
  // than exactly "P" (person) or "T" (topic).
  bool InitFromWire(const zav::wire::_CTopBegriffe& element);

  const CString& Name() const { return m_Name; }
  LONG Gewichtung() const { return m_Gewichtung; }
  TopBegriffeTyp Typ() const { return m_Typ; }

 private:
  CString m_Name;
  LONG m_Gewichtung = 0;
  TopBegriffeTyp m_Typ = TBPerson;
};

using TopBegriffVector = std::vector<CComPtr<CComObject<CTopBegriff>>>;

// The terms of the server's list with a known type, by descending weight;
// terms of equal weight keep the order in which they arrived.
TopBegriffVector BuildTopBegriffe(const zav::wire::_CTopBegriffe* list);
