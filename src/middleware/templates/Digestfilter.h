#pragma once
// CDigestfilter (IZavDigestfilter): the digest settings of one search
// template: the server runs it daily at times of day, weekly or monthly from
// a start date and mails the hits, at most a number per mail, optionally also
// when nothing was found, never during the delivery pause.
#include "middleware/interfaces/IZavDigestfilter.h"
#include "middleware/templates/SearchTimeWire.h"
#include "middleware/templates/SortStringArray.h"
#include "middleware/templates/SuchvorlageLink.h"
#include "middleware/templates/TemplateHost.h"

class CDigestfilter : public IZavDigestfilter, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavDigestfilter>>;

  HRESULT FinalConstruct();

  HRESULT get_m_Email(BSTR* val) override;
  HRESULT put_m_Email(BSTR val) override;
  HRESULT get_m_EmailFormat(BSTR* val) override;
  HRESULT put_m_EmailFormat(BSTR val) override;
  HRESULT get_m_EmailNoTreffer(LONG* val) override;
  HRESULT put_m_EmailNoTreffer(LONG val) override;
  HRESULT get_m_MaxTreffer(LONG* val) override;
  HRESULT put_m_MaxTreffer(LONG val) override;
  HRESULT get_m_Suchintervall(DigestSuchintervall* val) override;
  HRESULT put_m_Suchintervall(DigestSuchintervall val) override;
  HRESULT get_m_SuchintervallVon(IZavSuchzeit** val) override;
  HRESULT putref_m_SuchintervallVon(IZavSuchzeit* val) override;
  HRESULT get_m_LieferpauseVon(IZavSuchzeit** val) override;
  HRESULT putref_m_LieferpauseVon(IZavSuchzeit* val) override;
  HRESULT get_m_LieferpauseBis(IZavSuchzeit** val) override;
  HRESULT putref_m_LieferpauseBis(IZavSuchzeit* val) override;
  HRESULT get_m_NrOfZeiten(LONG* val) override;
  HRESULT put_m_NrOfZeiten(LONG val) override;
  HRESULT get_m_Zeit(LONG index, BSTR* val) override;
  HRESULT put_m_Zeit(LONG index, BSTR val) override;
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** val) override;

  // A new filter of a template (with its link and connection), or null.
  static CComPtr<CComObject<CDigestfilter>> Make(SuchvorlageLink suchvorlage, ITemplateHost* host,
                                                 SuchzeitClock clock = {});

  HRESULT Clone(IZavDigestfilter** out) const;
  // 0 when equal (template, texts, numbers, the three times and the times
  // of day as a set), -1 otherwise.
  LONG IsEqual(const CDigestfilter* other) const;
  // Fills the record of a save and returns the start of the first window,
  // "YYYYMMDDhhmm00". A daily digest's interval start becomes "JETZT"; a
  // weekly or monthly one's takes the first time of day. The delivery pause
  // goes with it.
  CString ToWire(zav::wire::_CDigestfilter& record, CMemPool& arena);
  // Binds the filter to the connection; a record replaces every setting.
  void InitFromWire(const zav::wire::_CDigestfilter* record, ITemplateHost* host);
  void AddTypFlag(USHORT& flags) const { flags |= aftfDigestFilter; }
  // No times, no times of day, empty texts, the defaults of the numbers.
  void Reset();

  const CSortStringArray& Zeiten() const { return m_Zeiten; }
  void SetClock(SuchzeitClock clock) { m_Clock = std::move(clock); }

 private:
  CComPtr<IZavSuchzeit> NewTime(const CString& keyword) const;
  CComPtr<IZavSuchzeit> TimeFromText(const char16_t* text, const char16_t* missing) const;

  CString m_Email;
  CString m_EmailFormat;
  bool m_EmailNoTreffer = true;
  LONG m_MaxTreffer = 0;
  DigestSuchintervall m_Suchintervall = DigestDaily;
  CComPtr<IZavSuchzeit> m_SuchintervallVon;
  CComPtr<IZavSuchzeit> m_LieferpauseVon;
  CComPtr<IZavSuchzeit> m_LieferpauseBis;
  CSortStringArray m_Zeiten{CString(u"0800")};
  SuchvorlageLink m_Suchvorlage;
  TemplateHostRef m_Host; // the connection
  SuchzeitClock m_Clock;
};
