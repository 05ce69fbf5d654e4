#pragma once
// The results of the usage-data queries and their rows: usage per day and
// per document kind (IZavSucheVD), press-release usage per day (IZavSucheVDPEX).
// A cost getter always writes its validity and the cost only when it is valid.
#include "platform/com/Com.h"

struct IZavTrefferVDTag : IUnknown {
  virtual HRESULT get_m_Datum(BSTR* pVal) = 0;
  virtual HRESULT get_m_CPUEinheiten(LONG* pVal) = 0;
  virtual HRESULT get_m_CPUKosten(LONG* val, LONG* valid) = 0;
  virtual HRESULT get_m_ConnectTime(BSTR* pVal) = 0;
  virtual HRESULT get_m_NrOfRecherchen(LONG* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavTrefferVDTag, u"{2C8E4F17-6A93-4B05-8D1E-F0B7A3C5D962}");

struct IZavTrefferVDDok : IUnknown {
  virtual HRESULT get_m_Artikel(BSTR* pVal) = 0;
  virtual HRESULT get_m_Anzahl(LONG* pVal) = 0;
  virtual HRESULT get_m_Format(BSTR* pVal) = 0;
  virtual HRESULT get_m_Kosten(LONG* kosten, LONG* valid) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavTrefferVDDok, u"{9F1A6D38-E4B2-4C71-A3F8-5D0C2E7B9A14}");

struct IZavTrefferVDPEX : IUnknown {
  virtual HRESULT get_m_Datum(BSTR* pVal) = 0;
  virtual HRESULT get_m_AnzahlDok(LONG* pVal) = 0;
  virtual HRESULT get_m_AnzahlZeilen(LONG* pVal) = 0;
  virtual HRESULT get_m_Kosten(LONG* kosten, LONG* valid) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavTrefferVDPEX, u"{6B4D2E91-C7F3-4A58-9E06-B1A8D5F3C720}");

struct IZavSucheVD : IUnknown {
  virtual HRESULT get_m_SummeTag(IZavTrefferVDTag** summeTag) = 0;
  virtual HRESULT get_m_SummeDok(IZavTrefferVDDok** summeDok) = 0;
  virtual HRESULT get_m_NrOfTrefferTag(LONG* val) = 0;
  virtual HRESULT get_m_TrefferTag(LONG index, IZavTrefferVDTag** treffer) = 0;
  virtual HRESULT get_m_NrOfTrefferDok(LONG* anzahlDok) = 0;
  virtual HRESULT get_m_TrefferDok(LONG index, IZavTrefferVDDok** treffer) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSucheVD, u"{E7C35A02-4D9B-4F16-B8A0-2F6E1D4C8B53}");

struct IZavSucheVDPEX : IUnknown {
  virtual HRESULT get_m_Summe(IZavTrefferVDPEX** summe) = 0;
  virtual HRESULT get_m_NrOfTrefferPEX(LONG* val) = 0;
  virtual HRESULT get_m_TrefferPEX(LONG index, IZavTrefferVDPEX** treffer) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSucheVDPEX, u"{0A5F8C46-B2E7-4D93-A61C-93D7E2B0F481}");

// The cost the server sends for a row that has none.
inline constexpr LONG kNoUsageCost = -987654321;
