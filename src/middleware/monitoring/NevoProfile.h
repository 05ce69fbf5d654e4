#pragma once
// The user's monitoring profiles as an editable snapshot: CNevoProfile is one
// search the server runs for the station (a term over agency sources, known
// on the server by the id its first store gave), CNevoProfileList all of
// them. Profiles are usually edited on a copy (MakeCopy) and written back
// (CopyValuesTo); the list's Save stores the changed ones and deletes the
// removed ones, and answers S_FALSE while a changed one was not stored (the
// connection has reported why).
#include "middleware/common/LiveObjects.h"
#include "middleware/interfaces/IZavNevoProfile.h"
#include "middleware/monitoring/NevoConnection.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <vector>

class CNevoProfile : public CComObjectRootEx<CComMultiThreadModel>, public IZavNevoProfile {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoProfile>>;
  static long Live() { return CLiveObjects<CNevoProfile>::Live(); }

  // Binds the connection; a record gives id, term and the sources the
  // session offers and permits by their short names; the user is the
  // session's real user. Not modified afterwards; stored as given.
  void InitFromWire(const zav::wire::_CNevoProfilList* record, CNevoConnection* connection, bool stored);
  // Every value into target (not this one), which is then not modified.
  void CopyTo(CNevoProfile& target) const;
  // A stored profile goes on the server (the outcome is reported, not returned).
  void DeleteOnServer();

  HRESULT get_m_Suchbegriff(BSTR* pVal) override;
  HRESULT put_m_Suchbegriff(BSTR newVal) override;
  HRESULT get_m_NrOfQuellen(LONG* count) override;
  HRESULT put_m_NrOfQuellen(LONG count) override;
  HRESULT get_m_Quelle(LONG index, IZavQuelle** quelle) override;
  HRESULT putref_m_Quelle(LONG index, IZavQuelle* quelle) override;
  HRESULT Save() override;
  HRESULT MakeCopy(IZavNevoProfile** copy) override;
  HRESULT CopyValuesTo(IZavNevoProfile* target) override;

  ULONG ProfileId() const { return m_ProfileId; }
  // Changes the server has not taken yet: a refused store leaves them.
  bool Modified() const { return m_Modified; }

 private:
  CComPtr<IZavNevoConnection> m_ConnectionRef; // counted: the profile may outlive the program's hold
  CNevoConnection* m_Connection = nullptr;
  CString m_Suchbegriff;
  CString m_UserName;
  ULONG m_ProfileId = 0;
  std::vector<CComPtr<IZavQuelle>> m_Quellen;
  bool m_Modified = false;
  bool m_Stored = false;
  CLiveObjects<CNevoProfile> m_Live;
};

class CNevoProfileList : public CComObjectRootEx<CComMultiThreadModel>, public IZavNevoProfileList {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoProfileList>>;
  static long Live() { return CLiveObjects<CNevoProfileList>::Live(); }

  // Fills the list from the server; a failed call leaves it as it was.
  void Load(CNevoConnection* connection);

  HRESULT get_m_NrOfNevoProfiles(LONG* count) override;
  HRESULT get_m_NevoProfile(LONG index, IZavNevoProfile** profile) override;
  HRESULT CreateProfile(LONG* index, IZavNevoProfile** profile) override;
  HRESULT DeleteProfile(LONG index) override;
  HRESULT Save() override;

 private:
  CComPtr<IZavNevoConnection> m_ConnectionRef;
  CNevoConnection* m_Connection = nullptr;
  std::vector<CComPtr<CComObject<CNevoProfile>>> m_Profiles;
  std::vector<CComPtr<CComObject<CNevoProfile>>> m_Removed;
  CLiveObjects<CNevoProfileList> m_Live;
};
