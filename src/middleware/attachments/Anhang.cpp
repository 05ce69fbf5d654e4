#include "middleware/attachments/Anhang.h"

namespace {

CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

} // namespace

std::vector<AnhangRecord> AnhangRecords(const zav::wire::_CAnhangInfo* first) {
  std::vector<AnhangRecord> records;
  for (const auto* record = first; record; record = record->pNext)
    records.push_back({Text(record->Text1), Text(record->Text3), record->Flag != 0});
  return records;
}

HRESULT CAnhang::get_m_Typ(BSTR* typ) {
  if (!typ) return E_POINTER;
  *typ = zav::com::AllocBstr(m_Typ.str());
  return *typ ? S_OK : E_OUTOFMEMORY;
}
