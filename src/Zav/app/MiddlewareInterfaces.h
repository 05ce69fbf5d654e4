#pragma once
// The middleware's COM interfaces as the program calls them: the one place
// in the application core that names middleware headers.
#include "middleware/connection/ConnectionEvents.h"
#include "middleware/connection/ZavnetTypes.h"
#include "middleware/session/ClientDisplay.h"
#include "middleware/session/ZavConnectionInterface.h"
#include "middleware/session/ZavUser.h"

// The text of a BSTR the middleware handed out.
inline CString BstrText(const CComBSTR& text) { return CString(text.view()); }

// The resource pool's interface, without the middleware's resource store
// behind it (the middleware's own header brings that along).
#ifndef ZAV_IZAVRESOURCES_DECLARED
#define ZAV_IZAVRESOURCES_DECLARED
struct IZavPicture;
struct IZavResources : IUnknown {
  virtual HRESULT put_m_ResourceType(BSTR type) = 0;
  virtual HRESULT get_m_NrOfResources(LONG* count) = 0;
  virtual HRESULT put_m_NrOfResources(LONG count) = 0;
  virtual HRESULT get_m_ResourceName(LONG index, BSTR* name) = 0;
  virtual HRESULT put_m_ResourceName(LONG index, BSTR name) = 0;
  virtual HRESULT get_m_PicResource(LONG index, IZavPicture** picture) = 0;
  virtual HRESULT get_m_TextResource(LONG index, BSTR* text) = 0;
  virtual HRESULT get_m_BinaryResource(LONG index, BSTR* path) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavResources, u"{7D2E4B81-3A5C-4F9D-B6E0-1C8A5F3D7B92}");
#endif
