#pragma once
// CUser (IZavUser): the logged-in user as the connection hands it out at
// login, with the per-user settings the middleware reads directly (cache
// name, user folder) and the two template rights of the login reply.
#include "middleware/interfaces/IZavUser.h"
#include "platform/CString.h"
#include "platform/com/Com.h"

class CZavConnection;

class CUser : public CComObjectRootEx<CComMultiThreadModel>, public IZavUser {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavUser>>;

  // Reads the cache name ([DEBUG] CACHENAME, default the user name) and the
  // user folder ([NETINI] USERDIR with its variables replaced).
  void Init(const CString& userName, const CString& password, CZavConnection* connection);
  void SetLoginData(const CString& userName, const CString& password);
  void SetSuperUser(LONG value) { m_SuperUser = value; }
  void SetGroupSV(LONG value) { m_GroupSV = value; }

  const CString& UserName() const { return m_UserName; }
  const CString& Password() const { return m_Password; }
  const CString& CacheName() const { return m_CacheName; }
  const CString& UserFolder() const { return m_UserFolder; }
  LONG SuperUser() const { return m_SuperUser; }
  LONG GroupSV() const { return m_GroupSV; }

  HRESULT get_m_Username(BSTR* pVal) override;
  HRESULT get_m_Password(BSTR* pVal) override;
  HRESULT get_m_SuperUser(LONG* pVal) override;
  HRESULT get_m_GroupSV(LONG* pVal) override;

 private:
  CZavConnection* m_Connection = nullptr; // the owner; not counted
  CString m_UserName;
  CString m_CacheName;
  CString m_UserFolder;
  CString m_Password;
  LONG m_SuperUser = 0;
  LONG m_GroupSV = 0;
};
