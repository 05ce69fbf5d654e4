#include "middleware/expert/ExpertenTyp.h"

#include "middleware/common/ComItems.h"

#include <algorithm>

using namespace zavnet::persist;

namespace {

HRESULT Text(const CString& member, BSTR* out) {
  if (!out) return E_POINTER;
  *out = zav::com::AllocBstr(member.str());
  return S_OK;
}

} // namespace

HRESULT CExpertenTyp::get_m_Name(BSTR* pVal) { return Text(m_Name, pVal); }

HRESULT CExpertenTyp::get_m_NrOfDBFelder(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(m_DBFeld.size());
  return S_OK;
}

HRESULT CExpertenTyp::get_m_DBFeld(LONG index, IZavDBEntry** pVal) { return zavnet::OutItem(m_DBFeld, index, pVal); }

HRESULT CExpertenTyp::EraseDBFeld(LONG index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_DBFeld.size()) return E_FAIL;
  const auto at = m_DBFeld.begin() + index;
  (*at)->m_Wert.clear();
  m_DBFeld.erase(at);
  return S_OK;
}

// The name, the fields, then the texts; the texts are sorted after a complete read.
HRESULT CExpertenTyp::PersistData(IStream* pstm, LONG save) {
  if (!pstm) return E_POINTER;
  if (save) {
    Steps steps(pstm);
    steps([&](IStream* s) { return WriteText(s, m_Name); })([&](IStream* s) { return m_DBFeld.Save(s); })(
        [&](IStream* s) { return WriteU32(s, static_cast<std::uint32_t>(m_Texts.size())); });
    // A failed text does not stop the others.
    if (steps.Ok())
      for (const CString& text : m_Texts) WriteText(pstm, text);
    return S_OK;
  }
  Steps steps(pstm);
  steps([&](IStream* s) { return ReadText(s, m_Name); })([&](IStream* s) { return m_DBFeld.Load(s); });
  if (!steps.Ok()) return S_OK;
  std::uint32_t count = 0;
  const HRESULT counted = ReadU32(pstm, count);
  m_Texts.clear();
  if (FAILED(counted)) return S_OK;
  for (std::uint32_t i = 0; i < count; ++i) {
    CString text;
    if (FAILED(ReadText(pstm, text))) return S_OK;
    m_Texts.push_back(std::move(text));
  }
  std::sort(m_Texts.begin(), m_Texts.end());
  return S_OK;
}

void CExpertValue::Set(const CString& fieldname, const CString& op, const CString& value, LONG fuzzy) {
  m_Fieldname = fieldname;
  m_Operator = op;
  m_Value = value;
  m_Fuzzy = fuzzy;
}

HRESULT CExpertValue::get_m_Fieldname(BSTR* pVal) { return Text(m_Fieldname, pVal); }
HRESULT CExpertValue::get_m_Operator(BSTR* pVal) { return Text(m_Operator, pVal); }
HRESULT CExpertValue::get_m_Value(BSTR* pVal) { return Text(m_Value, pVal); }
HRESULT CExpertValue::get_m_Fuzzy(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_Fuzzy;
  return S_OK;
}
