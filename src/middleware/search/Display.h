#pragma once
// CDisplay (IZavDisplay): the display list a display request fetched, term
// and hit count side by side; filled before it is handed out, then only read.
#include "middleware/interfaces/IZavDisplay.h"
#include "platform/CString.h"

#include <vector>

class CDisplay : public IZavDisplay, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavDisplay>>;

  HRESULT get_m_NrOfBegriffe(LONG* anzahl) override;
  HRESULT get_m_Begriff(LONG index, BSTR* val) override;
  HRESULT get_m_Anzahl(LONG index, LONG* val) override;

  void Append(const CString& begriff, LONG anzahl) {
    m_Begriffe.push_back(begriff);
    m_Anzahl.push_back(anzahl);
  }

 private:
  std::vector<CString> m_Begriffe;
  std::vector<LONG> m_Anzahl;
};
