#pragma once
// IZavDisplay: the display list of a display request: the search terms a
// template would find, each with its number of hits, in the server's order.
#include "platform/com/Com.h"

struct IZavDisplay : IUnknown {
  virtual HRESULT get_m_NrOfBegriffe(LONG* anzahl) = 0;
  virtual HRESULT get_m_Begriff(LONG index, BSTR* val) = 0;
  virtual HRESULT get_m_Anzahl(LONG index, LONG* val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavDisplay, u"{3F8A61D2-5C47-4E19-B2A0-8D6E17C94B35}");
