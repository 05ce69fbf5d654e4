#pragma once
// CZorbFolder (IZavZorbFolder): the editorial system's folder tree that a
// monitoring station sends items into. The monitoring connection fetches it
// (r_ZorbGetFolders) into a root folder; every folder knows its path of
// ancestor names and holds its sub-folders sorted by name.
#include "middleware/connection/Connection.h"
#include "middleware/interfaces/IZavZorbFolder.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/TracedCalls.h"
#include "platform/CString.h"

#include <map>
#include <mutex>
#include <vector>

class CZavConnection;
class CZorbFolder;

// Folders by id (not counted; the tree holds them).
using ZorbFolderMap = std::map<CString, CZorbFolder*>;

// What the folder tree needs of the monitoring connection that loads it.
class IZorbFolderConnection {
 public:
  virtual ~IZorbFolderConnection() = default;
  virtual ULONG SessionId() = 0;
  // The user name the monitoring connection signed in with for its station.
  virtual CString StationUserName() = 0;
  virtual COvRecheClient* RecheClient() = 0;
  virtual std::unique_lock<std::mutex> HoldRecheClient() = 0;
  virtual zav::trace::TraceTarget Trace() = 0;
  // The connection's judgement; it may throw the middleware's exceptions.
  virtual bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId) = 0;
};

class CZorbFolder : public CComObjectRootEx<CComMultiThreadModel>, public IZavZorbFolder {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavZorbFolder>>;

  // Fetches the tree and builds it below this folder, which becomes the root;
  // a refused or failed call leaves the folder as it was.
  void Load(IZorbFolderConnection* monitoring, CZavConnection* main, ZorbFolderMap* map);
  // This folder (the root: the list itself) and its sub-folders from the nodes.
  void BuildFromList(const zav::wire::_CZorbFolder* list, const CString& path, ZorbFolderMap* map, bool root);

  const CString& Id() const { return m_Id; }
  const CString& Name() const { return m_Name; }
  const CString& Path() const { return m_Path; }

  HRESULT get_m_ReadOnly(LONG* pVal) override;
  HRESULT get_m_Id(BSTR* pVal) override;
  HRESULT get_m_Name(BSTR* pVal) override;
  HRESULT get_m_Path(LONG completePath, BSTR* pVal) override;
  HRESULT get_m_NrOfChildFolders(LONG* pVal) override;
  HRESULT get_m_ChildFolder(LONG index, IZavZorbFolder** pVal) override;

 private:
  CString m_Id;
  CString m_Name;
  CString m_Path;
  LONG m_ReadOnly = 1;
  std::vector<CComPtr<CComObject<CZorbFolder>>> m_Children;
  CZavConnection* m_Main = nullptr;
  IZorbFolderConnection* m_Monitoring = nullptr;
};
