#include "middleware/results/UsageResults.h"

#include "middleware/connection/ComValues.h"

#include <algorithm>
#include <limits>

using zavnet::Out;

namespace {

CString TextOf(const char16_t* text) { return text ? CString(text) : CString(); }

// Counts are unsigned on the wire and signed here: clamped, never negative.
LONG Clamped(std::uint32_t value) {
  return static_cast<LONG>(std::min<std::uint32_t>(value, std::numeric_limits<LONG>::max()));
}

template <class Row, class I, class Record>
CComPtr<I> MakeRow(const Record* record) {
  CComPtr<CComObject<Row>> row;
  CComPtr<I> result;
  if (FAILED(zav::com::MakeObject<Row>(row))) return result;
  row->InitFromWire(record);
  row->QueryInterface(&result);
  return result;
}

template <class I>
HRESULT RowAt(const std::vector<CComPtr<I>>& rows, LONG index, I** out) {
  if (!out) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return E_FAIL;
  *out = rows[static_cast<std::size_t>(index)];
  if (*out) (*out)->AddRef();
  return S_OK;
}

template <class I>
HRESULT Held(const CComPtr<I>& held, I** out) {
  if (!out) return E_POINTER;
  *out = held;
  if (*out) (*out)->AddRef();
  return S_OK;
}

} // namespace

void CTrefferVDTag::InitFromWire(const zav::wire::_CTrefferTagVD* row) {
  if (!row) return;
  m_Datum = TextOf(row->Text1);
  m_CPUEinheiten = row->Number1;
  SetKosten(row->Number2);
  m_ConnectTime = TextOf(row->Text2);
  m_NrOfRecherchen = row->Number4;
}
HRESULT CTrefferVDTag::get_m_Datum(BSTR* pVal) { return Out(pVal, m_Datum); }
HRESULT CTrefferVDTag::get_m_CPUEinheiten(LONG* pVal) { return Out(pVal, m_CPUEinheiten); }
HRESULT CTrefferVDTag::get_m_ConnectTime(BSTR* pVal) { return Out(pVal, m_ConnectTime); }
HRESULT CTrefferVDTag::get_m_NrOfRecherchen(LONG* pVal) { return Out(pVal, m_NrOfRecherchen); }

void CTrefferVDDok::InitFromWire(const zav::wire::_CTrefferDokVD* row) {
  if (!row) return;
  m_Artikel = TextOf(row->Text2);
  m_Anzahl = Clamped(row->Number1);
  m_Format = TextOf(row->Text3);
  SetKosten(row->Number2);
}
HRESULT CTrefferVDDok::get_m_Artikel(BSTR* pVal) { return Out(pVal, m_Artikel); }
HRESULT CTrefferVDDok::get_m_Anzahl(LONG* pVal) { return Out(pVal, m_Anzahl); }
HRESULT CTrefferVDDok::get_m_Format(BSTR* pVal) { return Out(pVal, m_Format); }

void CTrefferVDPEX::InitFromWire(const zav::wire::_CTrefferDokPEXVD* row) {
  if (!row) return;
  m_Datum = TextOf(row->Text);
  m_AnzahlDok = row->Number1;
  m_AnzahlZeilen = Clamped(row->Number2);
  SetKosten(row->Number3);
}
HRESULT CTrefferVDPEX::get_m_Datum(BSTR* pVal) { return Out(pVal, m_Datum); }
HRESULT CTrefferVDPEX::get_m_AnzahlDok(LONG* pVal) { return Out(pVal, m_AnzahlDok); }
HRESULT CTrefferVDPEX::get_m_AnzahlZeilen(LONG* pVal) { return Out(pVal, m_AnzahlZeilen); }

HRESULT CSucheVD::get_m_SummeTag(IZavTrefferVDTag** summeTag) { return Held(m_SummeTag, summeTag); }
HRESULT CSucheVD::get_m_SummeDok(IZavTrefferVDDok** summeDok) { return Held(m_SummeDok, summeDok); }
HRESULT CSucheVD::get_m_NrOfTrefferTag(LONG* val) { return Out(val, static_cast<LONG>(m_TrefferTag.size())); }
HRESULT CSucheVD::get_m_TrefferTag(LONG index, IZavTrefferVDTag** treffer) { return RowAt(m_TrefferTag, index, treffer); }
HRESULT CSucheVD::get_m_NrOfTrefferDok(LONG* anzahlDok) { return Out(anzahlDok, static_cast<LONG>(m_TrefferDok.size())); }
HRESULT CSucheVD::get_m_TrefferDok(LONG index, IZavTrefferVDDok** treffer) { return RowAt(m_TrefferDok, index, treffer); }

void CSucheVD::Load(const zav::wire::_CTrefferTagVD* daySum, const zav::wire::_CTrefferDokVD* docSum,
                    const zav::wire::_CTrefferTagVD* firstDay, const zav::wire::_CTrefferDokVD* firstDoc) {
  if (daySum) {
    m_TrefferTag.clear();
    m_SummeTag = MakeRow<CTrefferVDTag, IZavTrefferVDTag>(daySum);
  }
  if (docSum) {
    m_TrefferDok.clear();
    m_SummeDok = MakeRow<CTrefferVDDok, IZavTrefferVDDok>(docSum);
  }
  for (const auto* row = firstDay; row; row = row->pNext) {
    CComPtr<IZavTrefferVDTag> made = MakeRow<CTrefferVDTag, IZavTrefferVDTag>(row);
    if (!made) break;
    m_TrefferTag.push_back(made);
  }
  for (const auto* row = firstDoc; row; row = row->pNext) {
    CComPtr<IZavTrefferVDDok> made = MakeRow<CTrefferVDDok, IZavTrefferVDDok>(row);
    if (!made) break;
    m_TrefferDok.push_back(made);
  }
}

HRESULT CSucheVDPEX::get_m_Summe(IZavTrefferVDPEX** summe) { return Held(m_Summe, summe); }
HRESULT CSucheVDPEX::get_m_NrOfTrefferPEX(LONG* val) { return Out(val, static_cast<LONG>(m_Treffer.size())); }
HRESULT CSucheVDPEX::get_m_TrefferPEX(LONG index, IZavTrefferVDPEX** treffer) { return RowAt(m_Treffer, index, treffer); }

void CSucheVDPEX::SetResults(const zav::wire::_CTrefferDokPEXVD* sum, const zav::wire::_CTrefferDokPEXVD* first) {
  if (sum) {
    m_Summe.Release();
    m_Treffer.clear();
    m_Summe = MakeRow<CTrefferVDPEX, IZavTrefferVDPEX>(sum);
    if (!m_Summe) return;
  }
  for (const auto* row = first; row; row = row->pNext)
    if (CComPtr<IZavTrefferVDPEX> made = MakeRow<CTrefferVDPEX, IZavTrefferVDPEX>(row)) m_Treffer.push_back(made);
}
