/*
 * Copies one station element, including its linked list of modes, into members that the getters,
 * the text search and the mode query then read.
 */
#include "middleware/recipients/NevoStation.h"

#include "middleware/connection/ComValues.h"

namespace {
// A null wire text becomes an empty string.
CString StationText(const char16_t* text) { return text ? CString(text) : CString(); }
} // namespace

void CNevoStation::Load(const zav::wire::_CNevoStationInfo& element) {
  m_Kuerzel = StationText(element.Text1);
  m_Beschreibung = StationText(element.Text2);
  m_Benutzername = StationText(element.Text3);
  m_Online = element.Flag;
  // Without this, a second Load would add its modes to the earlier ones.
  m_Modes.clear();
  for (const auto* mode = element.Params; mode; mode = mode->pNext)
    m_Modes.emplace_back(StationText(mode->Name), StationText(mode->Value));
}

bool CNevoStation::Contains(const CString& text) const {
  return m_Kuerzel.Find(text.str()) >= 0 || m_Beschreibung.Find(text.str()) >= 0 ||
         m_Benutzername.Find(text.str()) >= 0;
}

HRESULT CNevoStation::get_m_Kuerzel(BSTR* pVal) { return zavnet::Out(pVal, m_Kuerzel); }
HRESULT CNevoStation::get_m_Beschreibung(BSTR* pVal) { return zavnet::Out(pVal, m_Beschreibung); }
HRESULT CNevoStation::get_m_Benutzername(BSTR* pVal) { return zavnet::Out(pVal, m_Benutzername); }
HRESULT CNevoStation::get_m_Online(LONG* pVal) { return zavnet::Out(pVal, static_cast<LONG>(m_Online)); }

HRESULT CNevoStation::IsModeAvailable(NevoModus mode, LONG* available) {
  if (!available) return E_POINTER;
  // A mode other than these two has no name and is reported as unavailable with S_OK. For the
  // others an entry's name decides, whatever its value.
  const char16_t* name = mode == EMNight ? u"N" : mode == EMDay ? u"D" : nullptr;
  *available = 0;
  if (name)
    for (const auto& entry : m_Modes)
      if (entry.first == name) *available = 1;
  return S_OK;
}
