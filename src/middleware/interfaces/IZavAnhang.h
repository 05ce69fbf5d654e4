#pragma once
// IZavAnhang: one attachment of a hit, as far as the program reads it yet:
// its type word ("BILD", "GRAFIK", "AUDIO", "VIDEO", "PDF", …).
#include "platform/com/Com.h"

struct IZavAnhang : IUnknown {
  virtual HRESULT get_m_Typ(BSTR* typ) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavAnhang, u"{92273625-D136-4FBB-81C8-16013D64CAC2}");
