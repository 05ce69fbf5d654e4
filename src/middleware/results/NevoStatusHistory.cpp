/*
 * Copies a linked list of wire records into COM objects, so nothing handed out later points into
 * the server's answer. CNevoStatusHistory::Load walks the list and lets each new element copy its
 * own record; the getters then give out texts and counted references. They take no lock, so
 * loading has to be finished before other threads read.
 */
#include "middleware/results/NevoStatusHistory.h"

#include "middleware/connection/ComValues.h"
#include "platform/CrtTime.h"

#include <ctime>

using zavnet::Out;

HRESULT CNevoStatusHistoryElement::Load(const zav::wire::_CNevoStatusHistory* element) {
  if (!element) return S_OK;
  auto text = [](const char16_t* t) { return t ? CString(t) : CString(); };
  m_Benutzername = text(element->Benutzername);
  m_Statustext = text(element->Statustext);
  m_Note = text(element->Note);
  if (!m_Time && FAILED(zav::com::MakeObject(m_Time))) return E_OUTOFMEMORY;
  std::tm local{};
  if (!zav::LocalTime64(static_cast<std::int64_t>(element->Time), local)) return E_FAIL;
  // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return m_Time->SetAbsolut(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            local.tm_sec);
}

HRESULT CNevoStatusHistoryElement::get_m_Time(IZavSuchzeit** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_Time ? static_cast<IZavSuchzeit*>(m_Time.get()) : nullptr;
  // The caller receives a reference of its own and has to release it.
  if (*pVal) (*pVal)->AddRef();
  return S_OK;
}

HRESULT CNevoStatusHistoryElement::get_m_Benutzername(BSTR* pVal) { return Out(pVal, m_Benutzername); }
HRESULT CNevoStatusHistoryElement::get_m_Statustext(BSTR* pVal) { return Out(pVal, m_Statustext); }
HRESULT CNevoStatusHistoryElement::get_m_Note(BSTR* pVal) { return Out(pVal, m_Note); }

void CNevoStatusHistory::Load(const zav::wire::_CNevoStatusHistory* first) {
  for (const auto* element = first; element; element = element->pNext) {
    CComPtr<CComObject<CNevoStatusHistoryElement>> entry;
    if (FAILED(zav::com::MakeObject(entry))) continue;
    // An element whose time cannot be converted still joins the list, as its texts were copied
    // before the time.
    entry->Load(element);
    m_Elements.push_back(std::move(entry));
  }
}

HRESULT CNevoStatusHistory::get_m_NrOfElements(LONG* count) {
  return Out(count, static_cast<LONG>(m_Elements.size()));
}

HRESULT CNevoStatusHistory::get_m_StatusHistoryElement(LONG index, IZavNevoStatusHistoryElement** element) {
  if (!element || index < 0 || static_cast<std::size_t>(index) >= m_Elements.size()) return E_POINTER;
  *element = m_Elements[static_cast<std::size_t>(index)].get();
  (*element)->AddRef();
  return S_OK;
}
