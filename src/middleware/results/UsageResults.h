#pragma once
// The results of the usage-data queries: rows per day, per document kind and
// per press-release day, and the two result objects that hold their sums and
// rows. Rows are filled once from the server's records and then only read.
#include "middleware/interfaces/IZavSucheVD.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <vector>

// What every row has beside its own fields: its cost, which the server may
// leave out (kNoUsageCost).
template <class I>
class CUsageRow : public CComObjectRootEx<CComMultiThreadModel>, public I {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<I>>;

 protected:
  void SetKosten(LONG kosten) {
    m_Kosten = kosten;
    m_KostenValid = kosten != kNoUsageCost;
  }
  // valid: whether there is a cost; the cost only when there is one.
  HRESULT KostenOut(LONG* kosten, LONG* valid) const {
    if (!kosten || !valid) return E_POINTER;
    *valid = m_KostenValid ? 1 : 0;
    if (m_KostenValid) *kosten = m_Kosten;
    return S_OK;
  }

 private:
  LONG m_Kosten = 0;
  bool m_KostenValid = false;
};

class CTrefferVDTag : public CUsageRow<IZavTrefferVDTag> {
 public:
  void InitFromWire(const zav::wire::_CTrefferTagVD* row);
  HRESULT get_m_Datum(BSTR* pVal) override;
  HRESULT get_m_CPUEinheiten(LONG* pVal) override;
  HRESULT get_m_CPUKosten(LONG* val, LONG* valid) override { return KostenOut(val, valid); }
  HRESULT get_m_ConnectTime(BSTR* pVal) override;
  HRESULT get_m_NrOfRecherchen(LONG* pVal) override;

 private:
  CString m_Datum, m_ConnectTime;
  LONG m_CPUEinheiten = 0, m_NrOfRecherchen = 0;
};

class CTrefferVDDok : public CUsageRow<IZavTrefferVDDok> {
 public:
  void InitFromWire(const zav::wire::_CTrefferDokVD* row);
  HRESULT get_m_Artikel(BSTR* pVal) override;
  HRESULT get_m_Anzahl(LONG* pVal) override;
  HRESULT get_m_Format(BSTR* pVal) override;
  HRESULT get_m_Kosten(LONG* kosten, LONG* valid) override { return KostenOut(kosten, valid); }

 private:
  CString m_Artikel, m_Format;
  LONG m_Anzahl = 0;
};

class CTrefferVDPEX : public CUsageRow<IZavTrefferVDPEX> {
 public:
  void InitFromWire(const zav::wire::_CTrefferDokPEXVD* row);
  HRESULT get_m_Datum(BSTR* pVal) override;
  HRESULT get_m_AnzahlDok(LONG* pVal) override;
  HRESULT get_m_AnzahlZeilen(LONG* pVal) override;
  HRESULT get_m_Kosten(LONG* kosten, LONG* valid) override { return KostenOut(kosten, valid); }

 private:
  CString m_Datum;
  LONG m_AnzahlDok = 0, m_AnzahlZeilen = 0;
};

class CSucheVD : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheVD {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSucheVD>>;
  HRESULT get_m_SummeTag(IZavTrefferVDTag** summeTag) override;
  HRESULT get_m_SummeDok(IZavTrefferVDDok** summeDok) override;
  HRESULT get_m_NrOfTrefferTag(LONG* val) override;
  HRESULT get_m_TrefferTag(LONG index, IZavTrefferVDTag** treffer) override;
  HRESULT get_m_NrOfTrefferDok(LONG* anzahlDok) override;
  HRESULT get_m_TrefferDok(LONG index, IZavTrefferVDDok** treffer) override;
  // Each part only when given: a sum starts its kind's rows over, rows are appended.
  virtual void Load(const zav::wire::_CTrefferTagVD* daySum, const zav::wire::_CTrefferDokVD* docSum,
                    const zav::wire::_CTrefferTagVD* firstDay, const zav::wire::_CTrefferDokVD* firstDoc);

 private:
  std::vector<CComPtr<IZavTrefferVDTag>> m_TrefferTag;
  std::vector<CComPtr<IZavTrefferVDDok>> m_TrefferDok;
  CComPtr<IZavTrefferVDTag> m_SummeTag;
  CComPtr<IZavTrefferVDDok> m_SummeDok;
};

class CSucheVDPEX : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheVDPEX {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSucheVDPEX>>;
  HRESULT get_m_Summe(IZavTrefferVDPEX** summe) override;
  HRESULT get_m_NrOfTrefferPEX(LONG* val) override;
  HRESULT get_m_TrefferPEX(LONG index, IZavTrefferVDPEX** treffer) override;
  // A sum starts the result over; rows are appended.
  virtual void SetResults(const zav::wire::_CTrefferDokPEXVD* sum, const zav::wire::_CTrefferDokPEXVD* first);

 private:
  CComPtr<IZavTrefferVDPEX> m_Summe;
  std::vector<CComPtr<IZavTrefferVDPEX>> m_Treffer;
};
