#pragma once
// A folder of the editorial system's tree (depots and user folders) that
// items can be sent to.
#include "platform/com/Com.h"

struct IZavZorbFolder : IUnknown {
  virtual HRESULT get_m_ReadOnly(LONG* pVal) = 0;
  virtual HRESULT get_m_Id(BSTR* pVal) = 0;
  virtual HRESULT get_m_Name(BSTR* pVal) = 0;
  // With completePath, the path followed by the folder's own name.
  virtual HRESULT get_m_Path(LONG completePath, BSTR* pVal) = 0;
  virtual HRESULT get_m_NrOfChildFolders(LONG* pVal) = 0;
  // S_FALSE for an index outside the children.
  virtual HRESULT get_m_ChildFolder(LONG index, IZavZorbFolder** pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavZorbFolder, u"{48BD78FB-7B49-4332-B8CE-BF15DEDCED55}");
