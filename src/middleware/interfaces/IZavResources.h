#pragma once
// The resources object: the main program names a resource type and a list of
// names, then reads each resource as a text or as a local file.
#include "middleware/interfaces/ZavnetForward.h"
#include "platform/com/Com.h"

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
