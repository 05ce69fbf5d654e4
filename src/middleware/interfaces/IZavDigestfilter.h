#pragma once
// IZavDigestfilter: the digest settings of a search template: when the
// server runs it (daily at times of day, weekly or monthly from a date),
// where the hits are mailed, in which format and how many, and a pause.
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/ValueListTypes.h"

struct IZavSuchvorlage;

struct IZavDigestfilter : IUnknown {
  virtual HRESULT get_m_Email(BSTR* val) = 0;
  virtual HRESULT put_m_Email(BSTR val) = 0;
  virtual HRESULT get_m_EmailFormat(BSTR* val) = 0;
  virtual HRESULT put_m_EmailFormat(BSTR val) = 0;
  virtual HRESULT get_m_EmailNoTreffer(LONG* val) = 0;
  virtual HRESULT put_m_EmailNoTreffer(LONG val) = 0;
  virtual HRESULT get_m_MaxTreffer(LONG* val) = 0;
  virtual HRESULT put_m_MaxTreffer(LONG val) = 0;
  virtual HRESULT get_m_Suchintervall(DigestSuchintervall* val) = 0;
  virtual HRESULT put_m_Suchintervall(DigestSuchintervall val) = 0;
  virtual HRESULT get_m_SuchintervallVon(IZavSuchzeit** val) = 0;
  virtual HRESULT putref_m_SuchintervallVon(IZavSuchzeit* val) = 0;
  virtual HRESULT get_m_LieferpauseVon(IZavSuchzeit** val) = 0;
  virtual HRESULT putref_m_LieferpauseVon(IZavSuchzeit* val) = 0;
  virtual HRESULT get_m_LieferpauseBis(IZavSuchzeit** val) = 0;
  virtual HRESULT putref_m_LieferpauseBis(IZavSuchzeit* val) = 0;
  virtual HRESULT get_m_NrOfZeiten(LONG* val) = 0;
  virtual HRESULT put_m_NrOfZeiten(LONG val) = 0;
  virtual HRESULT get_m_Zeit(LONG index, BSTR* val) = 0;
  virtual HRESULT put_m_Zeit(LONG index, BSTR val) = 0;
  virtual HRESULT get_m_Suchvorlage(IZavSuchvorlage** val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavDigestfilter, u"{D93B4F06-7E21-4C8A-B56D-1A0E8C3F9B72}");
