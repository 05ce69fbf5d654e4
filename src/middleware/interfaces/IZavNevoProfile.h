#pragma once
// The monitoring profiles of the user: searches (a term over agency sources)
// that the server runs for the station. The list is an editable snapshot.
#include "middleware/interfaces/IZavQuelle.h"
#include "platform/com/Com.h"

struct IZavNevoProfile : IUnknown {
  virtual HRESULT get_m_Suchbegriff(BSTR* pVal) = 0;
  virtual HRESULT put_m_Suchbegriff(BSTR newVal) = 0;
  virtual HRESULT get_m_NrOfQuellen(LONG* count) = 0;
  virtual HRESULT put_m_NrOfQuellen(LONG count) = 0;
  virtual HRESULT get_m_Quelle(LONG index, IZavQuelle** quelle) = 0;
  virtual HRESULT putref_m_Quelle(LONG index, IZavQuelle* quelle) = 0;
  // 0 in every case but a stopped operation, which gives 1.
  virtual HRESULT Save() = 0;
  virtual HRESULT MakeCopy(IZavNevoProfile** copy) = 0;
  virtual HRESULT CopyValuesTo(IZavNevoProfile* target) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoProfile, u"{2F7DB640-6263-440E-B48C-588145885C04}");

struct IZavNevoProfileList : IUnknown {
  virtual HRESULT get_m_NrOfNevoProfiles(LONG* count) = 0;
  virtual HRESULT get_m_NevoProfile(LONG index, IZavNevoProfile** profile) = 0;
  virtual HRESULT CreateProfile(LONG* index, IZavNevoProfile** profile) = 0;
  virtual HRESULT DeleteProfile(LONG index) = 0;
  virtual HRESULT Save() = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoProfileList, u"{4B00F4CC-2E01-4142-BCBE-291F20A91FCE}");
